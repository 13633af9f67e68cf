// The text helpers: codes, blanks, upper case, numeric values, rounding.

#include "runtime/text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/run_time_error.h"
#include "support/test_runtime.h"

namespace {

using test_support::error_of;

// error_of gives the number of the run-time error that the call raises; 5 stands for an argument
// out of range here, such as an empty string, code 256 or a negative count.
TEST(TextHelpers, FirstCodeCharOfCodeSpaces) {
  EXPECT_EQ(first_code("A"), 65);
  EXPECT_EQ(first_code("\xFFz"), 255) << "codes are unsigned";
  // The explicit length keeps the leading NUL, which would otherwise end the literal and leave an
  // empty view.
  EXPECT_EQ(first_code(std::string_view("\0x", 2)), 0);
  EXPECT_EQ(error_of([] { first_code(""); }), 5);

  EXPECT_EQ(char_of_code(0), std::string(1, '\0'));
  EXPECT_EQ(char_of_code(255), "\xFF");
  EXPECT_EQ(error_of([] { char_of_code(256); }), 5);
  EXPECT_EQ(error_of([] { char_of_code(-1); }), 5);

  EXPECT_EQ(spaces(0), "");
  EXPECT_EQ(spaces(3), "   ");
  EXPECT_EQ(error_of([] { spaces(-1); }), 5);
}

TEST(TextHelpers, ToUpperChangesOnlyAToZ) {
  EXPECT_EQ(to_upper("abc XYZ 09 {z}"), "ABC XYZ 09 {Z}");
  EXPECT_EQ(to_upper("\x81\x82\xA4"), "\x81\x82\xA4") << "code page 437 letters keep their case";
  EXPECT_EQ(to_upper(std::string_view("a\0b", 3)), std::string("A\0B", 3));
  // These characters sit just outside a to z and A to Z, so a range check that is off by one would
  // change them.
  EXPECT_EQ(to_upper("`{@["), "`{@[") << "the neighbours of the letters stay";
}

// The longest valid start of the text counts and the rest is ignored; no digits gives 0 rather
// than an error.
TEST(TextHelpers, NumericValue) {
  struct Case {
    std::string_view text;
    double want;
  };
  // Blanks are skipped inside decimal numbers, so "1 5" is 15, but not after a prefix, so "&H 1F"
  // is 0. A bare "&" means octal: "&17" is 1 * 8 + 7 = 15, and "&19" stops at the 9 and gives 1.
  const Case cases[] = {
      {" 7", 7},          {"1 5", 15},         {"12abc", 12},     {"abc", 0},
      {"", 0},            {"2.5", 2.5},        {"- 1 2 . 5", -12.5}, {"+3", 3},
      {"\t\n\r 4", 4},    {"1E2", 100},        {"1d2", 100},      {"1e-2", 0.01},
      {"1 E + 2", 100},   {"2D", 2},           {"E5", 0},         {"-", 0},
      {".5", 0.5},        {"5.", 5},           {"1.2.3", 1.2},    {"--1", 0},
      {"&H1F", 31},       {"&h1f", 31},        {"&17", 15},       {"&O17", 15},
      {"&o17", 15},       {"&H", 0},           {"&", 0},          {"&H 1F", 0},
      {"&19", 1},         {"&HFFFF", 65535},   {"&O177777", 65535}, {"  &H10", 16},
      {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL}, {"1e-400", 0},
      {"12,5", 12},       {"0007", 7},
      // Signs, points and exponent letters that lead to no digits add nothing.
      {".", 0},           {"+.5", 0.5},        {"- .5", -0.5},    {"1E", 1},
      {"1e+", 1},         {"1E2.5", 100},      {"5 . e 2", 500},  {"1D2", 100},
      // Octal stops at the first 8 or 9.
      {"&O8", 0},         {"&O78", 7},         {"&9", 0},
  };
  // The doubles are compared exactly, so "1e-2" must give the same value as the literal 0.01.
  for (const Case& c : cases) EXPECT_EQ(numeric_value(c.text), c.want) << '"' << c.text << '"';
  EXPECT_EQ(numeric_value(std::string(400, '9')), HUGE_VAL) << "too many digits reads as too large";
  // This is 1e-401, below the smallest double, and becomes 0 without an error.
  EXPECT_EQ(numeric_value("0." + std::string(400, '0') + "1"), 0);
}

TEST(TextHelpers, RoundToIntegerHalvesToEven) {
  struct Case {
    double x;
    int want;
  };
  // The range is tested on the rounded value: -32768.5 goes to the even -32768 and fits, while
  // 32767.5 below goes to 32768 and raises error 6.
  const Case cases[] = {{2.5, 2},       {3.5, 4},       {-2.5, -2},      {0.5, 0},
                        {1.5, 2},       {-0.5, 0},      {7.49, 7},       {-32768.4, -32768},
                        {32767.4, 32767}, {-32768.5, -32768}, {14.5, 14},  {15.5, 16}};
  for (const Case& c : cases) EXPECT_EQ(round_to_integer(c.x), c.want) << c.x;
  // NaN needs its own attention, since every ordered comparison with it is false and a test for
  // too large or too small would let it pass.
  for (double x : {32767.5, -32768.6, 1e10, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    EXPECT_EQ(error_of([x] { round_to_integer(x); }), 6) << x;
  }
}

}  // namespace
