// Reading the text typed at a colour prompt.

#include "setup/color_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(ParseColorEntry, ReadsRoundsAndRefusesWhatDoesNotFit) {
  struct Case {
    std::string text;
    std::optional<std::int16_t> want;
  };
  const Case cases[] = {
      {"15", 15},     {"16", 16},       {"-1", -1},      {"0", 0},
      {"", 0},        {"abc", 0},       {"12abc", 12},   {"1 2", 12},
      {"1E1", 10},    {"&HF", 15},      {"&hf", 15},     {"-0.4", 0},
      {"-0.5", 0},    {"0.5", 0},       {"1.5", 2},      {"2.5", 2},
      {"6.5", 6},     {"7.5", 8},       {"14.5", 14},    {"15.5", 16},
      {"32767", 32767}, {"-32768.4", -32768},
      // Out of the 16-bit range: no value, and no run-time error either.
      {"40000", std::nullopt}, {"1E10", std::nullopt}, {"32767.5", std::nullopt},
      {"-32769", std::nullopt}, {"1E400", std::nullopt}, {"-1D400", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_color_entry(c.text), c.want) << "entry \"" << c.text << "\"";
  }
}

}  // namespace
