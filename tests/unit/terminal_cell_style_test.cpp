#include "host/terminal/cell_style.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalColor, PcOrderBecomesTheTerminalsOrder) {
  // PC: black blue green cyan red magenta brown grey; the terminal: black red
  // green yellow blue magenta cyan white.
  const int want[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(terminal_color(pc), want[pc]) << "PC colour " << pc;
}

TEST(CellStyle, AttributesOnSixteenAndOnEightColours) {
  struct Case {
    std::uint8_t attribute;
    int colors;
    CellStyle want;
  };
  const Case cases[] = {
      {0x07, 256, {7, 0, false, false}},   // light grey on black
      {0x1F, 256, {15, 4, false, false}},  // bright white on blue
      {0x4E, 16, {11, 1, false, false}},   // yellow on red
      {0x9E, 256, {11, 4, false, true}},   // blinking yellow on blue
      {0xF0, 256, {0, 7, false, true}},    // background 15 arrives as 7 with blink
      {0x1F, 8, {7, 4, true, false}},      // bright white: bold white
      {0x0C, 8, {1, 0, true, false}},      // light red: bold red
      {0x06, 8, {3, 0, false, false}},     // brown stays dark yellow, not bold
      {0x8A, 8, {2, 0, true, true}},       // blinking light green
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_style(c.attribute, c.colors), c.want)
        << "attribute " << int(c.attribute) << " on " << c.colors << " colours";
  }
}

}  // namespace
