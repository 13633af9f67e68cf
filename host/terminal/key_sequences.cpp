#include "host/terminal/key_sequences.h"

#include "platform/pc_keys.h"

namespace {

// "\033[A" <-> "\033OA": the two forms of the cursor and function keys, which
// a terminal sends depending on its keypad mode. The keypad's own keys have
// only the SS3 form: keypad Enter's twin would be CSI M, a mouse report.
std::optional<std::string> other_cursor_form(const std::string& s) {
  if (s.size() != 3 || s[0] != '\x1b') return std::nullopt;
  const char final = s[2];
  if (!(final >= 'A' && final <= 'Z') || final == 'M' || final == 'X') return std::nullopt;
  if (s[1] == '[') return std::string("\x1bO") + final;
  if (s[1] == 'O') return std::string("\x1b[") + final;
  return std::nullopt;
}

// The finals of the numeric keypad's application-mode keys, ESC O x: the
// digits p-y, then . , - Enter * + / =. They are always the keypad,
// whatever a terminal's entry calls them: vt100's and PuTTY's entries name
// the keypad's keys as its corners (ka1 = ESC O q) and as function keys
// (kf5 = ESC O t), which would make the keypad type other digits or F-keys.
constexpr std::string_view kKeypadFinals = "pqrstuvwxynlmMjkoX";

bool is_keypad_form(std::string_view bytes) {
  return bytes.size() == 3 && bytes[0] == '\x1b' && bytes[1] == 'O' &&
         kKeypadFinals.find(bytes[2]) != std::string_view::npos;
}

void add(std::vector<KeySequence>& out, const std::string& bytes, Key key) {
  if (bytes.size() < 2 || bytes[0] != '\x1b') return;  // plain bytes are decoded as such
  out.push_back({bytes, key});
  if (std::optional<std::string> twin = other_cursor_form(bytes)) out.push_back({*twin, key});
}

// The keypad's own forms, first, so that nothing else can take them.
void add_keypad(std::vector<KeySequence>& out) {
  for (const NamedKey& k : named_keys()) {
    if (is_keypad_form(k.xterm)) out.push_back({std::string(k.xterm), k.key});
  }
}

// What other common terminals send for the same keys (VT220 and tmux, rxvt,
// PuTTY). A description that is not the terminal's own, as TERM=xterm-256color
// set inside tmux is, would otherwise lose Home, End or F1-F4.
struct OtherForm {
  std::string_view key_name;  // a row of the PC key table
  std::string_view bytes;
};
constexpr OtherForm kOtherForms[] = {
    {"Home", "\033[1~"}, {"End", "\033[4~"}, {"Home", "\033[7~"}, {"End", "\033[8~"},
    {"F1", "\033[11~"},  {"F2", "\033[12~"}, {"F3", "\033[13~"},  {"F4", "\033[14~"},
};

}  // namespace

std::vector<KeySequence> key_sequences(const CapabilityLookup& terminfo) {
  std::vector<KeySequence> out;
  add_keypad(out);
  // Then the terminal's own entry, so it wins where a fallback differs; a
  // form of the keypad's it names for another key is left out.
  for (const NamedKey& k : named_keys()) {
    if (k.terminfo.empty()) continue;
    std::optional<std::string> s = terminfo(k.terminfo);
    if (s && !is_keypad_form(*s)) add(out, *s, k.key);
  }
  for (const NamedKey& k : named_keys()) {
    if (!k.xterm.empty()) add(out, std::string(k.xterm), k.key);
  }
  for (const OtherForm& f : kOtherForms) {
    if (const NamedKey* k = find_named_key(f.key_name)) add(out, std::string(f.bytes), k->key);
  }
  return out;
}
