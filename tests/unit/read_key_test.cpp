// The key read: which keys reach the program and as what.

#include <gtest/gtest.h>

#include "tests/support/test_runtime.h"

namespace {

using test_support::TestRuntime;

// Feeds keys in bursts and checks what read_key and wait_key hand on. read_key takes at most one
// key that has already arrived and gives it as a string: one character, or a NUL and the scan code
// for an extended key. An empty string means that no key was waiting or that the key was dropped.
// wait_key brings in the next burst when none is waiting, and throws once the script is used up.
TEST(ReadKey, TheKeyTable) {
  struct Case {
    Key key;
    std::string want;
  };
  // Built from a list of two characters, since a string made from a C string would end at the NUL.
  const auto ext = [](int scan) { return std::string{'\0', static_cast<char>(scan)}; };
  const Case cases[] = {
      {character_key('a'), "a"},       {character_key('A'), "A"},
      {character_key(13), "\r"},       {character_key(27), "\x1b"},
      {character_key(3), "\x03"},      {character_key(255), "\xff"},
      {extended_key(59), ext(59)},     {extended_key(68), ext(68)},
      {extended_key(133), ext(133)},   {extended_key(134), ext(134)},
      {extended_key(84), ext(84)},     {extended_key(113), ext(113)},
      {extended_key(135), ext(135)},   {extended_key(140), ext(140)},
      {extended_key(16), ext(16)},     {extended_key(25), ext(25)},
      {extended_key(30), ext(30)},     {extended_key(38), ext(38)},
      {extended_key(44), ext(44)},     {extended_key(50), ext(50)},
      {extended_key(71), ext(71)},     {extended_key(72), ext(72)},
      {extended_key(75), ext(75)},     {extended_key(77), ext(77)},
      {extended_key(79), ext(79)},     {extended_key(80), ext(80)},
      {extended_key(82), ext(82)},     {extended_key(83), ext(83)},
      {extended_key(115), ext(115)},   {extended_key(119), ext(119)},
      {extended_key(3), ext(3)},
      // Dropped: Page Up/Down, Ctrl+Page Up, Shift+Tab, Alt with a digit,
      // Ctrl+Break, and scan codes no key of the table has.
      {extended_key(73), ""},          {extended_key(81), ""},
      {extended_key(132), ""},         {extended_key(15), ""},
      {extended_key(120), ""},         {extended_key(129), ""},
      {extended_key(0), ""},           {extended_key(26), ""},
      {extended_key(39), ""},          {extended_key(114), ""},
      {extended_key(141), ""},         {extended_key(76), ""},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    // All three keys arrive together. The wait for w brings the burst in, so the key under test
    // and z are already waiting when read_key looks.
    t.keyboard.feed(KeyBurst{character_key('w'), c.key, character_key('z')});
    ASSERT_EQ(t.keyboard.wait(), character_key('w'));
    // Cast to int so that a failure prints numbers and not raw characters.
    EXPECT_EQ(read_key(t.console()), c.want) << int(c.key.code) << "/" << int(c.key.scan);
    EXPECT_EQ(read_key(t.console()), "z") << "exactly one key was removed";
  }
}

TEST(ReadKey, NeverWaitsAndShowsTheScreenFirst) {
  TestRuntime t;
  t.feed("a");  // a burst still to come is not waiting yet
  print_text(t.console(), "hi", LineEnd::no);
  EXPECT_EQ(read_key(t.console()), "");
  // The screen is shown even though no key was there to read.
  EXPECT_EQ(t.display.show_count, 1);
  EXPECT_EQ(test_support::trimmed_row(t.display.shown, 1), "hi");
  EXPECT_EQ(t.keyboard.keys_left(), 1u);
  EXPECT_EQ(t.console().state.column, 3) << "the cursor does not move";
}

TEST(WaitKey, ShowsTheScreenAndTakesTheNextBurst) {
  TestRuntime t;
  // Two bursts: F1 alone, then x and y together.
  t.feed("{F1}{(}xy{)}");
  EXPECT_EQ(wait_key(t.console()), extended_key(59));
  EXPECT_EQ(t.display.show_count, 1);
  EXPECT_EQ(read_key(t.console()), "") << "the group has not arrived yet";
  EXPECT_EQ(wait_key(t.console()), character_key('x'));
  EXPECT_EQ(read_key(t.console()), "y") << "typed ahead with x";
  // Both bursts are used up, so a further wait could never end and throws.
  EXPECT_THROW(wait_key(t.console()), KeyboardClosed);
}

}  // namespace
