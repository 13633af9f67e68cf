// wait_for_key: the one key that ends a wait, as read_key gives it.

#include <gtest/gtest.h>

#include <string>

#include "setup/dialogue.h"
#include "support/test_runtime.h"

namespace {

TEST(WaitForKey, ReturnsExactlyTheFirstKeyThatReadKeyReports) {
  struct Case {
    std::string keys;
    std::string want;
  };
  const Case cases[] = {
      {"a", "a"},
      {"A", "A"},
      {"{Enter}", "\r"},
      {"{Esc}", "\x1B"},
      {"{F1}", std::string("\0;", 2)},
      {"{Up}", std::string("\0H", 2)},
      {"{Alt+X}", std::string("\0-", 2)},
      // Keys read_key drops do not end the wait, whether queued or not.
      {"{PgUp}{PgDn}{Shift+Tab}q", "q"},
      {"{(}{PgUp}{PgDn}w{)}", "w"},
  };
  for (const Case& c : cases) {
    test_support::TestRuntime t;
    t.feed(c.keys);
    Text field = "stale";
    wait_for_key(t.rt, field);
    EXPECT_EQ(field, c.want) << c.keys;
    EXPECT_EQ(t.keyboard.keys_left(), 0u) << c.keys;
  }
}

TEST(WaitForKey, KeyTypedAheadIsTakenAtOnceAndTheRestStaysQueued) {
  test_support::TestRuntime t;
  t.feed("{(}xy{)}z");
  Text field;
  wait_for_key(t.rt, field);
  EXPECT_EQ(field, "x");
  wait_for_key(t.rt, field);
  EXPECT_EQ(field, "y");
  EXPECT_EQ(t.keyboard.keys_left(), 1u);
  EXPECT_EQ(t.bell.rings, 0);
}

TEST(WaitForKey, ShowsTheScreenBeforeItWaits) {
  test_support::TestRuntime t;
  t.feed("k");
  print_text(t.console(), "shown before the wait", LineEnd::no);
  Text field;
  wait_for_key(t.rt, field);
  EXPECT_EQ(test_support::trimmed_row(t.display.shown, 1), "shown before the wait");
}

// Each key is taken in one step: the screen is shown once before it, whether
// the key was typed ahead or waited for, and once more for each key ignored.
TEST(WaitForKey, ShowsTheScreenOncePerKeyTaken) {
  struct Case {
    std::string keys;
    int shows;
  };
  const Case cases[] = {
      {"k", 1},
      {"{(}jk{)}", 1},  // j is waited for; k stays queued
      {"{PgUp}k", 2},
      {"{(}{PgUp}{PgDn}k{)}", 3},
  };
  for (const Case& c : cases) {
    test_support::TestRuntime t;
    t.feed(c.keys);
    Text field;
    wait_for_key(t.rt, field);
    EXPECT_EQ(t.display.show_count, c.shows) << c.keys;
  }
}

}  // namespace
