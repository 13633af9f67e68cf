/*
 * Feeds terminal bytes to KeyDecoder and checks the keys that come out. key_sequences builds the
 * table of escape sequences from a lookup of terminal capabilities, and the decoder takes that
 * table, an escape delay and whether the input is UTF-8. Bytes go in through feed, and next hands
 * out one key at a time until it has none ready. Times are plain numbers passed in with each call,
 * so the delay is tested to the millisecond without sleeping. Keys are compared as text made by
 * describe.
 */
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/terminal/key_sequences.h"

namespace {

// A terminal description as tmux-256color has it: Home and End as CSI 1~ and
// CSI 4~, cursor keys in their keypad-mode form.
const std::map<std::string, std::string, std::less<>> kTmuxLike = {
    {"khome", "\x1b[1~"}, {"kend", "\x1b[4~"},    {"kcub1", "\x1bOD"},    {"kcuf1", "\x1bOC"},
    {"kf1", "\x1bOP"},    {"kf13", "\x1b[1;2P"},  {"kLFT5", "\x1b[1;5D"}, {"kbs", "\x7f"},
};

// An empty optional says the terminal has no such capability. The keys left out still decode
// through built-in forms: F5 is not in the map, yet kCases expects CSI 15~ to give it. The map's
// std::less<> lets find take the string_view without building a string.
std::vector<KeySequence> tmux_like_table() {
  return key_sequences([](std::string_view name) -> std::optional<std::string> {
    auto it = kTmuxLike.find(name);
    if (it == kTmuxLike.end()) return std::nullopt;
    return it->second;
  });
}

// The bytes of one read and the time they arrive, on the same clock as ask_ms. Empty bytes only
// let time pass.
struct Burst {
  std::string bytes;
  std::int64_t at_ms;
};

// Feeds the bursts, taking keys after each as the keyboard would, then asks
// once more at ask_ms.
std::vector<Key> decode(KeyDecoder& decoder, const std::vector<Burst>& bursts, std::int64_t ask_ms) {
  std::vector<Key> keys;
  for (const Burst& b : bursts) {
    // Keys are taken only after the feed, so a delay that ran out between two bursts shows when
    // the later bytes are already in. With ESC at 0 and "x" at 60 the decoder must still give Esc
    // and then x, not Alt+x.
    decoder.feed(b.bytes, b.at_ms);
    while (std::optional<Key> k = decoder.next(b.at_ms)) keys.push_back(*k);
  }
  while (std::optional<Key> k = decoder.next(ask_ms)) keys.push_back(*k);
  return keys;
}

// Writes each key as {code,scan}, so that one string compares number, order and both fields, and a
// failure prints readable numbers. No keys give "", which the cases with dropped input expect.
std::string describe(const std::vector<Key>& keys) {
  std::string out;
  for (const Key& k : keys) out += "{" + std::to_string(k.code) + "," + std::to_string(k.scan) + "}";
  return out;
}

// The cast matters above 127: where char is signed, '\x82' is negative, and the cast makes it 130.
constexpr Key ch(char c) { return character_key(static_cast<std::uint8_t>(c)); }
constexpr Key ext(int scan) { return extended_key(static_cast<std::uint8_t>(scan)); }

// want holds the keys of all bursts and of the last ask together. ask_ms is never earlier than the
// last burst, so time does not run backwards.
struct Case {
  const char* what;
  // Some literals are split, as in "\x1b" "5", because a hex escape takes in every hex digit that
  // follows it. NUL is built with std::string(1, '\0'), since a plain literal would end there.
  std::vector<Burst> input;
  // The rows at 49 and 50 pin the default delay: a lone ESC gives nothing at 49 and Esc at 50. A
  // change of kDefaultEscapeDelayMs needs these rows changed too.
  std::int64_t ask_ms;
  std::vector<Key> want;
};

// The UTF-8 rows go by way of the code point: C3 A9 is 3 * 64 + 41 = 233, é, which is 130 (0x82)
// in code page 437. The overlong C1 81 would work out to 65, 'A', and must give no key at all.
const std::vector<Case> kCases = {
    // Plain bytes
    {"printable characters typed ahead stay in order", {{"ab Z", 0}}, 0, {ch('a'), ch('b'), ch(' '), ch('Z')}},
    {"Enter is CR, Ctrl+Enter LF", {{"\r\n", 0}}, 0, {ch(13), ch(10)}},
    {"Backspace as DEL and as BS", {{"\x7f\x08", 0}}, 0, {ch(8), ch(8)}},
    {"Tab and Ctrl+letters", {{"\t\x01\x03\x1a", 0}}, 0, {ch(9), ch(1), ch(3), ch(26)}},
    {"Ctrl+2 sends NUL", {{std::string(1, '\0'), 0}}, 0, {ext(3)}},
    {"Ctrl+\\ and Ctrl+]", {{"\x1c\x1d", 0}}, 0, {ch(28), ch(29)}},
    // Sequences of the table
    {"F1 in SS3 form", {{"\x1bOP", 0}}, 0, {ext(59)}},
    {"F5, F11, F12", {{"\x1b[15~\x1b[23~\x1b[24~", 0}}, 0, {ext(63), ext(133), ext(134)}},
    {"Shift, Ctrl and Alt with function keys",
     {{"\x1b[1;2P\x1b[24;5~\x1b[1;3P\x1b[23;3~", 0}}, 0, {ext(84), ext(138), ext(104), ext(139)}},
    {"cursor keys in both keypad modes", {{"\x1b[D\x1bOD\x1b[A\x1bOB", 0}}, 0, {ext(75), ext(75), ext(72), ext(80)}},
    {"Home and End as xterm and as the terminal's own CSI 1~ / 4~",
     {{"\x1b[H\x1b[1~\x1b[F\x1b[4~", 0}}, 0, {ext(71), ext(71), ext(79), ext(79)}},
    {"Ins, Del, PgUp, PgDn", {{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", 0}}, 0, {ext(82), ext(83), ext(73), ext(81)}},
    {"Ctrl with Left, Right, Home, End, PgUp, PgDn",
     {{"\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~", 0}},
     0,
     {ext(115), ext(116), ext(119), ext(117), ext(132), ext(118)}},
    {"Shift+Tab", {{"\x1b[Z", 0}}, 0, {ext(15)}},
    {"a sequence split over two reads is one key", {{"\x1b[1;", 0}, {"5D", 20}}, 20, {ext(115)}},
    // The numeric keypad in keypad-transmit mode, as xterm and tmux send it
    {"keypad digits 0-9", {{"\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy", 0}}, 0,
     {ch('0'), ch('1'), ch('2'), ch('3'), ch('4'), ch('5'), ch('6'), ch('7'), ch('8'), ch('9')}},
    {"keypad + - * / . , =", {{"\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn\x1bOl\x1bOX", 0}}, 0,
     {ch('+'), ch('-'), ch('*'), ch('/'), ch('.'), ch(','), ch('=')}},
    {"keypad Enter is Enter", {{"1\x1bOM", 0}}, 0, {ch('1'), ch(13)}},
    {"keypad Enter has no CSI twin: CSI M is swallowed", {{"\x1b[Ma", 0}}, 0, {ch('a')}},
    {"a keypad key split within the delay is one key", {{"\x1bO", 0}, {"q", 20}}, 20, {ch('1')}},
    {"a keypad key cut after ESC by the delay: Esc, then the letters",
     {{"\x1b", 0}, {"", 100}, {"Oq", 100}}, 100, {ch(27), ch('O'), ch('q')}},
    {"a keypad key cut after ESC O by the delay: Alt+O as Alt+Shift+O sends it, then the letter",
     {{"\x1bO", 0}, {"", 100}, {"q", 100}}, 100, {ext(24), ch('q')}},
    // The Esc policy
    {"a lone ESC waits within the delay", {{"\x1b", 0}}, 49, {}},
    {"a lone ESC is Esc once the delay has passed", {{"\x1b", 0}}, 50, {ch(27)}},
    {"ESC and a letter in one burst: Alt+letter", {{"\x1bx\x1bQ", 0}}, 0, {ext(45), ext(16)}},
    {"ESC and a digit in one burst: Alt+digit", {{"\x1b" "5\x1b" "0", 0}}, 0, {ext(124), ext(129)}},
    {"ESC before a whole function key sequence: Alt with it", {{"\x1b\x1bOP", 0}}, 0, {ext(104)}},
    {"ESC and a letter in separate reads: Esc, then the letter", {{"\x1b", 0}, {"x", 60}}, 60, {ch(27), ch('x')}},
    {"ESC O alone, after the delay: Alt+O", {{"\x1bO", 0}}, 50, {ext(24)}},
    {"two ESCs alone: two Escs", {{"\x1b\x1b", 0}}, 50, {ch(27), ch(27)}},
    {"an unknown CSI sequence is swallowed whole", {{"\x1b[1;2Aa", 0}}, 0, {ch('a')}},
    {"an unknown SS3 sequence is swallowed whole", {{"\x1bOzb", 0}}, 0, {ch('b')}},
    {"a CSI that never ends is dropped after the delay", {{"\x1b[12", 0}}, 50, {}},
    // A terminal's reply that came after the program stopped waiting for it
    {"a late cursor-shape reply is swallowed whole", {{"\x1bP1$r2 q\x1b\\a", 0}}, 0, {ch('a')}},
    {"a late mode reply is swallowed whole", {{"\x1b[?1036;2$yb", 0}}, 0, {ch('b')}},
    {"a late device attributes reply is swallowed whole", {{"\x1b[?62;22cc", 0}}, 0, {ch('c')}},
    {"a reply split over two reads", {{"\x1bP1$r", 0}, {"2 q\x1b\\d", 20}}, 20, {ch('d')}},
    {"a reply that never ends is dropped after the delay", {{"\x1bP1$r2", 0}}, 50, {}},
    {"ESC P alone is still Alt+P", {{"\x1bP", 0}}, 0, {ext(25)}},
    // UTF-8 input
    {"UTF-8 letters become their code page 437 codes", {{"\xc3\xa9\xc3\x87", 0}}, 0, {ch('\x82'), ch('\x80')}},
    {"box and shade glyphs too", {{"\xe2\x96\x91\xe2\x95\x94", 0}}, 0, {ch('\xb0'), ch('\xc9')}},
    {"a character code page 437 lacks is dropped", {{"\xe2\x82\xac" "a", 0}}, 0, {ch('a')}},
    {"a character split over two reads", {{"\xc3", 0}, {"\xa9", 5}}, 5, {ch('\x82')}},
    {"a broken sequence drops its lead byte only", {{"\xc3" "a", 0}}, 0, {ch('a')}},
    {"an overlong form is no character", {{"\xc1\x81" "b", 0}}, 0, {ch('b')}},
    {"a lone lead byte at the end is dropped after the delay", {{"\xe2\x96", 0}}, 50, {}},
};

TEST(KeyDecoder, DecodesWhatAnXtermOrTmuxSends) {
  const std::vector<KeySequence> table = tmux_like_table();
  for (const Case& c : kCases) {
    // A new decoder for each case, so bytes held by one case cannot run into the next.
    KeyDecoder decoder(table, kDefaultEscapeDelayMs, true);
    EXPECT_EQ(describe(decode(decoder, c.input, c.ask_ms)), describe(c.want)) << c.what;
  }
}

// With the last argument false, each high byte is a whole Latin-1 character: E9 is é and C7 is Ç.
// Read as UTF-8, E9 would instead open a three-byte character.
TEST(KeyDecoder, Latin1InputWithoutAUtf8Locale) {
  KeyDecoder decoder(tmux_like_table(), kDefaultEscapeDelayMs, false);
  EXPECT_EQ(describe(decode(decoder, {{"\xe9\xc7" "a", 0}}, 0)), describe({ch('\x82'), ch('\x80'), ch('a')}));
}

TEST(KeyDecoder, DeadlineIsTheEndOfTheEscapeDelayForHeldBytes) {
  // 80 differs from the default on purpose: ESC at 100 must be due at 180, while a decoder that
  // ignored its argument would say 150.
  KeyDecoder decoder(tmux_like_table(), 80, true);
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  decoder.feed("\x1b", 100);
  // Asking too early must leave the ESC held, with a deadline set. The end of the delay is
  // inclusive: nothing at 179, Esc at 180. Once nothing is held there is no deadline either.
  EXPECT_EQ(decoder.next(100), std::nullopt);
  EXPECT_TRUE(decoder.holding());
  EXPECT_EQ(decoder.deadline(), std::optional<std::int64_t>(180));
  EXPECT_EQ(decoder.next(179), std::nullopt) << "the delay given is the one used";
  EXPECT_EQ(decoder.next(180), std::optional<Key>(ch(27)));
  EXPECT_FALSE(decoder.holding());
  EXPECT_EQ(decoder.deadline(), std::nullopt);
}

TEST(KeyDecoder, ResetDropsAPartialSequence) {
  KeyDecoder decoder(tmux_like_table(), kDefaultEscapeDelayMs, true);
  decoder.feed("\x1b[1;", 0);
  // Without the reset, "5D" one millisecond later would complete CSI 1;5D and come out as
  // Ctrl+Left.
  decoder.reset();
  decoder.feed("5D", 1);
  EXPECT_EQ(describe(decode(decoder, {}, 100)), describe({ch('5'), ch('D')}));
}

TEST(KeySequences, TheTerminalsOwnSequenceWinsOverTheXtermFallback) {
  // A terminal that sends F1 as xterm's Home would: its entry decides.
  const std::vector<KeySequence> table = key_sequences([](std::string_view name) -> std::optional<std::string> {
    // CSI H is also a built-in form of Home, so the same bytes are claimed by two keys and the
    // terminal's entry must win. The built-in SS3 P for F1 stays in the table as well, which is
    // why both sequences decode to 59.
    if (name == "kf1") return std::string("\x1b[H");
    return std::nullopt;
  });
  KeyDecoder decoder(table, kDefaultEscapeDelayMs, true);
  EXPECT_EQ(describe(decode(decoder, {{"\x1b[H\x1bOP", 0}}, 0)), describe({ext(59), ext(59)}));
}

TEST(KeySequences, AnotherTerminalsHomeEndAndF1ToF4UnderAnXtermDescription) {
  // TERM=xterm-256color set inside tmux, or in rxvt or PuTTY: the keys come
  // in forms the description does not list.
  const std::map<std::string, std::string, std::less<>> xterm_256color = {
      {"khome", "\x1bOH"}, {"kend", "\x1bOF"}, {"kf1", "\x1bOP"}, {"kf4", "\x1bOS"}};
  const std::vector<KeySequence> table = key_sequences([&](std::string_view name) -> std::optional<std::string> {
    auto it = xterm_256color.find(name);
    if (it == xterm_256color.end()) return std::nullopt;
    return it->second;
  });
  KeyDecoder decoder(table, kDefaultEscapeDelayMs, true);
  // CSI 1~ and 7~ are Home, 4~ and 8~ End, 11~ F1 and 14~ F4, none of them in the map. The last
  // two, SS3 H and SS3 S, come from the map and must go on working beside them.
  EXPECT_EQ(describe(decode(decoder, {{"\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1b[11~\x1b[14~\x1bOH\x1bOS", 0}}, 0)),
            describe({ext(71), ext(79), ext(71), ext(79), ext(59), ext(62), ext(71), ext(62)}));
}

TEST(KeySequences, TheKeypadFromTheTerminalsOwnEntry) {
  // The Linux console names its keypad centre CSI G; rxvt's keypad Enter is
  // xterm's. Either way the keys are those of NumLock on.
  const std::vector<KeySequence> table = key_sequences([](std::string_view name) -> std::optional<std::string> {
    if (name == "kb2") return std::string("\x1b[G");
    if (name == "kent") return std::string("\x1bOM");
    return std::nullopt;
  });
  KeyDecoder decoder(table, kDefaultEscapeDelayMs, true);
  // The entry for kb2 adds CSI G without replacing the built-in SS3 u, so both give '5'.
  EXPECT_EQ(describe(decode(decoder, {{"\x1b[G\x1bOu\x1bOM", 0}}, 0)), describe({ch('5'), ch('5'), ch(13)}));
  // Cursor keys are accepted in both CSI and SS3 form, but keypad Enter must not get a CSI twin,
  // or the start of a mouse report would be read as Enter.
  for (const KeySequence& s : table) EXPECT_NE(s.bytes, "\x1b[M") << "CSI M begins a mouse report";
}

TEST(KeySequences, PlainByteCapabilitiesStayOutOfTheTable) {
  // The map gives kbs as the single byte 7F, which has to be left out here. The decoder turns that
  // byte into Backspace by itself, without the table.
  for (const KeySequence& s : tmux_like_table()) {
    ASSERT_GE(s.bytes.size(), 2u);
    EXPECT_EQ(s.bytes[0], '\x1b') << "only escape sequences belong in the table";
  }
}

TEST(AltOf, PcAltFormsAndKeysWithout) {
  struct AltCase {
    Key key;
    Key want;
  };
  // F1 to F10 move up by 45 (59 to 104, 68 to 113), but F12 goes from 134 to 140. Letters give the
  // same scan code in either case. '[' and cursor Left have no Alt form here and come back
  // unchanged.
  const AltCase cases[] = {
      {ch('a'), ext(30)},   {ch('M'), ext(50)},   {ch('1'), ext(120)},  {ch('0'), ext(129)},
      {ext(59), ext(104)},  {ext(68), ext(113)},  {ext(134), ext(140)}, {ch('['), ch('[')},
      {ext(75), ext(75)},
  };
  for (const AltCase& c : cases) {
    EXPECT_EQ(describe({alt_of(c.key)}), describe({c.want})) << describe({c.key});
  }
}

}  // namespace
