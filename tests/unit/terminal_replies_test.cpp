/*
 * Feeds the parser raw terminal input in which replies to queries and typed keys are mixed, and
 * checks how it separates them. Recognised replies become optional values and the remaining bytes
 * stay in order as keys. The code that sets a cursor shape from a reported number is checked as
 * well.
 */
#include "host/terminal/terminal_replies.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(TerminalReplies, TheRepliesAreTakenOutAndTheKeysAroundThemKept) {
  struct Case {
    const char* what;
    std::string bytes;
    // Empty when the report is absent, refused, cut short or out of range, such as 9.
    std::optional<int> shape;
    // A reported 0 is kept as 0, which differs from no report at all.
    std::optional<int> meta;
    // True only once the device attributes reply has been seen; the other replies alone do not end
    // the exchange.
    bool complete;
    std::string keys;
  };
  const std::string da = "\x1b[?62;22c";
  // The digit before "$r" differs between xterm forms, so 0 with a shape still counts and 0
  // without one is a refusal. An unfinished "\x1bP" string is dropped, but a lone Esc at the end
  // is kept as a key.
  const Case cases[] = {
      {"xterm: all three", "\x1bP1$r6 q\x1b\\\x1b[?1036;2$y" + da, 6, 2, true, ""},
      {"a blinking block, meta set", "\x1bP1$r1 q\x1b\\\x1b[?1036;1$y" + da, 1, 1, true, ""},
      {"the old xterm form with 0", "\x1bP0$r4 q\x1b\\" + da, 4, std::nullopt, true, ""},
      {"a refused request: no shape", "\x1bP0$r\x1b\\" + da, std::nullopt, std::nullopt, true, ""},
      {"only the device attributes", da, std::nullopt, std::nullopt, true, ""},
      {"mode not known", "\x1b[?1036;0$y" + da, std::nullopt, 0, true, ""},
      {"keys typed ahead first, then the replies", "y\rn\r\x1bP1$r2 q\x1b\\" + da, 2, std::nullopt, true,
       "y\rn\r"},
      {"an arrow key between replies", "\x1bP1$r2 q\x1b\\\x1b[A" + da + "x", 2, std::nullopt, true, "\x1b[Ax"},
      {"the end not come yet", "\x1bP1$r3 q\x1b\\", 3, std::nullopt, false, ""},
      {"a reply cut short is dropped, not typed", "a\x1bP1$r3", std::nullopt, std::nullopt, false, "a"},
      {"a shape out of range", "\x1bP1$r9 q\x1b\\", std::nullopt, std::nullopt, false, ""},
      {"nothing", "", std::nullopt, std::nullopt, false, ""},
      {"keys only", "abc\x1b", std::nullopt, std::nullopt, false, "abc\x1b"},
  };
  for (const Case& c : cases) {
    const TerminalReplies r = parse_replies(c.bytes);
    EXPECT_EQ(r.cursor_shape, c.shape) << c.what;
    EXPECT_EQ(r.meta_sends_escape, c.meta) << c.what;
    EXPECT_EQ(r.complete, c.complete) << c.what;
    EXPECT_EQ(r.keys, c.keys) << c.what;
  }
}

TEST(TerminalReplies, TheShapeComesBackInTheFormItWasReported) {
  EXPECT_EQ(cursor_shape_code(6), "\x1b[6 q");
  EXPECT_EQ(cursor_shape_code(0), "\x1b[0 q");
}

}  // namespace
