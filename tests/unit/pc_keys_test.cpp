// The table of named PC keys.

#include "platform/pc_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Looks up PC keys by name and names by key, and checks the scan code ranges and terminal
// sequences that go with them. A key holds either a character code or, with code 0, a scan code.
// Names are found in upper or lower case, and an unknown name or key gives null. Several names may
// share a character key, so the order of the rows decides which name a key gives back, while a
// scan code may stand in one row only.
TEST(PcKeys, NamesGiveTheStandardScanCodes) {
  struct Case {
    std::string_view name;
    Key want;
  };
  // Ctrl with a letter gives the letter's place in the alphabet, so Ctrl+A is 1 and Ctrl+Z is 26.
  // The codes do not run on everywhere: F10 is 68 but F11 is 133, and Alt+0 comes after Alt+9, at
  // 129.
  const Case cases[] = {
      {"F1", extended_key(59)},        {"f10", extended_key(68)},     {"F11", extended_key(133)},
      {"F12", extended_key(134)},      {"Shift+F1", extended_key(84)}, {"Shift+F10", extended_key(93)},
      {"Ctrl+F1", extended_key(94)},   {"Alt+F10", extended_key(113)}, {"Shift+F11", extended_key(135)},
      {"Ctrl+F12", extended_key(138)}, {"Alt+F12", extended_key(140)}, {"Home", extended_key(71)},
      {"Up", extended_key(72)},        {"PgUp", extended_key(73)},    {"Left", extended_key(75)},
      {"Right", extended_key(77)},     {"End", extended_key(79)},     {"Down", extended_key(80)},
      {"PgDn", extended_key(81)},      {"Ins", extended_key(82)},     {"Del", extended_key(83)},
      {"Ctrl+Left", extended_key(115)}, {"Ctrl+Right", extended_key(116)}, {"Ctrl+End", extended_key(117)},
      {"Ctrl+PgDn", extended_key(118)}, {"Ctrl+Home", extended_key(119)}, {"Ctrl+PgUp", extended_key(132)},
      {"Alt+Q", extended_key(16)},     {"Alt+P", extended_key(25)},   {"Alt+A", extended_key(30)},
      {"alt+l", extended_key(38)},     {"Alt+Z", extended_key(44)},   {"Alt+M", extended_key(50)},
      {"Alt+X", extended_key(45)},     {"Alt+1", extended_key(120)},  {"Alt+0", extended_key(129)},
      {"Shift+Tab", extended_key(15)}, {"Ctrl+2", extended_key(3)},   {"Ctrl+Break", Key{0, 0}},
      {"Enter", character_key(13)},    {"Esc", character_key(27)},    {"Tab", character_key(9)},
      {"Backspace", character_key(8)}, {"Space", character_key(32)},  {"Ctrl+A", character_key(1)},
      {"CTRL+c", character_key(3)},    {"Ctrl+Z", character_key(26)}, {"Ctrl+\\", character_key(28)},
      {"Ctrl+]", character_key(29)},   {"Ctrl+Enter", character_key(10)},
      {"KP0", character_key('0')},     {"kp9", character_key('9')},   {"KP+", character_key('+')},
      {"KP.", character_key('.')},     {"KPEnter", character_key(13)},
  };
  for (const Case& c : cases) {
    const NamedKey* row = find_named_key(c.name);
    // Ends the test on a missing name, since the next line reads through row.
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->key, c.want) << c.name;
  }
  EXPECT_EQ(find_named_key("F13"), nullptr);
  // A modifier alone is no key.
  EXPECT_EQ(find_named_key("Ctrl"), nullptr);
  EXPECT_EQ(find_named_key(""), nullptr);
}

TEST(PcKeys, NamesAreUniqueAndEachKeyHasItsOwnNameFirst) {
  // Held in lower case because the lookup ignores case: two names that differ only in case would
  // hide one another.
  std::set<std::string> names;
  for (const NamedKey& row : named_keys()) {
    std::string lower;
    // tolower is undefined for a negative char, hence the cast.
    for (char c : row.name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(names.insert(lower).second) << row.name << " twice";
  }
  // Code 13 is also KPEnter, so the row named Enter has to come before it.
  EXPECT_EQ(find_key_name(character_key(13))->name, "Enter");
  EXPECT_EQ(find_key_name(character_key(9))->name, "Tab");
  EXPECT_EQ(find_key_name(character_key(8))->name, "Backspace");
  EXPECT_EQ(find_key_name(extended_key(45))->name, "Alt+X");
  EXPECT_EQ(find_key_name(extended_key(200)), nullptr);
}

TEST(PcKeys, EachExtendedKeyHasOneRow) {
  // Character keys repeat on purpose (Ctrl+M is Enter); an extended key
  // given twice would be a misspelt scan code.
  std::set<std::uint8_t> scans;
  for (const NamedKey& row : named_keys()) {
    // Ctrl+Break, with code and scan both 0, is counted here too and takes scan 0.
    if (row.key.code == 0) {
      EXPECT_TRUE(scans.insert(row.key.scan).second) << row.name;
    }
  }
}

TEST(PcKeys, TheNamedRunsHoldEveryLetterDigitAndFunctionKey) {
  std::set<std::uint8_t> letters;
  for (char c = 'A'; c <= 'Z'; ++c) {
    const std::uint8_t scan = letter_scan(c);
    EXPECT_TRUE(kLetterRows[0].scans().holds(scan) || kLetterRows[1].scans().holds(scan) ||
                kLetterRows[2].scans().holds(scan))
        << c;
    EXPECT_TRUE(letters.insert(scan).second) << c;
  }
  EXPECT_EQ(letter_scan('a'), 0) << "upper case only";
  std::set<std::uint8_t> digits;
  for (char c = '0'; c <= '9'; ++c) {
    EXPECT_TRUE(kAltDigits.holds(alt_digit_scan(c))) << c;
    // A repeated scan code would leave the set with fewer than ten.
    digits.insert(alt_digit_scan(c));
  }
  EXPECT_EQ(digits.size(), 10u);
  for (const FunctionKeyLayer* layer :
       {&kFunctionKeys, &kShiftFunctionKeys, &kCtrlFunctionKeys, &kAltFunctionKeys}) {
    // From number to scan code and back, over the jump between F10 and F11.
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(function_key_number(*layer, function_key_scan(*layer, n)), n);
  }
  // 0 means that the scan code is not in this layer; Shift+F1 is a function key, but not a plain
  // one.
  EXPECT_EQ(function_key_number(kFunctionKeys, kScanHome), 0);
  EXPECT_EQ(function_key_number(kFunctionKeys, function_key_scan(kShiftFunctionKeys, 1)), 0);
}

TEST(PcKeys, TerminalSequences) {
  EXPECT_EQ(find_named_key("F1")->terminfo, "kf1");
  EXPECT_EQ(find_named_key("F1")->xterm, "\033OP");
  EXPECT_EQ(find_named_key("Ctrl+Left")->terminfo, "kLFT5");
  // In xterm's sequences the number after the semicolon is the modifier: 2 for Shift, 3 for Alt, 5
  // for Ctrl.
  EXPECT_EQ(find_named_key("Ctrl+Left")->xterm, "\033[1;5D");
  EXPECT_EQ(find_named_key("Shift+F3")->xterm, "\033[1;2R");
  EXPECT_EQ(find_named_key("Alt+F5")->xterm, "\033[15;3~");
  EXPECT_EQ(find_named_key("Ctrl+A")->xterm, "") << "a plain byte";
}

}  // namespace
