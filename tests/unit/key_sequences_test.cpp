// The decoder's table under the terminal descriptions the program meets, read
// from the system's terminfo (ncurses-term holds the less common ones).

#include "host/terminal/key_sequences.h"

#include <curses.h>
#include <term.h>
// term.h names every capability as a macro; these clash with ordinary words below.
#undef bell
#undef columns
#undef lines

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/pc_keys.h"

namespace {

using Capabilities = std::map<std::string, std::string, std::less<>>;

// Every string capability of the entry; false when the system lacks it.
bool read_entry(const std::string& term, Capabilities& out) {
  TERMINAL* before = cur_term;
  int error = 0;
  if (setupterm(term.c_str(), -1, &error) != OK || error != 1) {
    set_curterm(before);
    return false;
  }
  for (int i = 0; strnames[i] != nullptr; ++i) {
    const char* s = tigetstr(strnames[i]);
    if (s != nullptr && s != reinterpret_cast<const char*>(-1)) out.emplace(strnames[i], s);
  }
  // The keypad's extended names (kpZRO, kpADD...) are user-defined capabilities.
  for (const NamedKey& k : named_keys()) {
    if (k.terminfo.empty() || out.count(k.terminfo) != 0) continue;
    const std::string name(k.terminfo);
    const char* s = tigetstr(name.c_str());
    if (s != nullptr && s != reinterpret_cast<const char*>(-1)) out.emplace(name, s);
  }
  del_curterm(cur_term);
  set_curterm(before);
  return true;
}

// The one key the bytes make, sent in one burst.
std::optional<Key> decode_one(const std::vector<KeySequence>& table, const std::string& bytes) {
  KeyDecoder decoder(table, kDefaultEscapeDelayMs, true);
  decoder.feed(bytes, 0);
  std::optional<Key> key = decoder.next(0);
  if (!key) key = decoder.next(kDefaultEscapeDelayMs);
  if (decoder.next(kDefaultEscapeDelayMs)) return std::nullopt;  // more than one key
  return key;
}

struct KeypadKey {
  char final;  // ESC O final
  char typed;  // what the keypad types (NumLock on)
};
constexpr KeypadKey kKeypad[] = {
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'},
    {'w', '7'}, {'x', '8'}, {'y', '9'}, {'n', '.'}, {'l', ','}, {'m', '-'}, {'M', '\r'},
    {'j', '*'}, {'k', '+'}, {'o', '/'}, {'X', '='},
};

const char* const kTerminals[] = {"xterm",  "xterm-256color", "vt100",        "vt220",
                                  "linux",  "screen",         "tmux",         "tmux-256color",
                                  "rxvt-unicode", "putty", "putty-256color"};

TEST(KeySequences, TheKeypadTypesItsOwnKeysUnderEveryTerminal) {
  int read = 0;
  for (const char* term : kTerminals) {
    Capabilities caps;
    if (!read_entry(term, caps)) {
      std::printf("no terminfo entry for %s: not checked (scripts/install-deps.sh installs ncurses-term)\n", term);
      continue;
    }
    ++read;
    const std::vector<KeySequence> table = key_sequences([&](std::string_view name) -> std::optional<std::string> {
      auto it = caps.find(name);
      return it == caps.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    for (const KeypadKey& k : kKeypad) {
      const std::string bytes = std::string("\x1bO") + k.final;
      EXPECT_EQ(decode_one(table, bytes), std::optional<Key>(character_key(static_cast<std::uint8_t>(k.typed))))
          << term << ": ESC O " << k.final << " is the keypad's " << k.typed;
    }
  }
  if (read == 0) GTEST_SKIP() << "no terminfo entry of the list on this system";
}

TEST(KeySequences, EveryOtherKeyOfAnEntryIsDecodedAsItsKey) {
  int read = 0;
  for (const char* term : kTerminals) {
    Capabilities caps;
    if (!read_entry(term, caps)) continue;
    ++read;
    const std::vector<KeySequence> table = key_sequences([&](std::string_view name) -> std::optional<std::string> {
      auto it = caps.find(name);
      return it == caps.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    // Each sequence once: where an entry gives two keys one string, the first row's key.
    std::map<std::string, const NamedKey*> first;
    for (const NamedKey& k : named_keys()) {
      auto it = k.terminfo.empty() ? caps.end() : caps.find(k.terminfo);
      if (it == caps.end() || it->second.size() < 2 || it->second[0] != '\x1b') continue;
      first.emplace(it->second, &k);
    }
    for (const auto& [bytes, k] : first) {
      const bool keypad = bytes.size() == 3 && bytes[1] == 'O' &&
                          std::string_view("pqrstuvwxynlmMjkoX").find(bytes[2]) != std::string_view::npos;
      if (keypad) continue;  // the keypad's, whatever the entry calls it (above)
      EXPECT_EQ(decode_one(table, bytes), std::optional<Key>(k->key)) << term << ": " << k->terminfo << " (" << k->name
                                                                      << ")";
    }
  }
  if (read == 0) GTEST_SKIP() << "no terminfo entry of the list on this system";
}

}  // namespace
