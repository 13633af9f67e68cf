/*
 * Renders hand-filled character grids into one string for a terminal and compares parts of it,
 * byte for byte, with the expected output. The string holds the rows first, split by CR LF, then
 * the moves that place the cursor, so a test looks either at the first line or at the tail. Colour
 * count, UTF-8 support and terminal width vary between tests. The removal of padding marks from
 * terminal codes is checked separately, on plain strings.
 */
#include "host/terminal/final_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Readable stand-ins for the terminal's codes.
TextCodes fake_codes() {
  TextCodes codes;
  codes.reset = "<0>";
  codes.bold = "<b>";
  codes.blink = "<k>";
  codes.foreground = [](int c) { return "<f" + std::to_string(c) + ">"; };
  codes.background = [](int c) { return "<g" + std::to_string(c) + ">"; };
  codes.clear_to_end = "<el>";
  codes.up = [](int n) { return "<up" + std::to_string(n) + ">"; };
  codes.right = [](int n) { return "<right" + std::to_string(n) + ">"; };
  return codes;
}

// Without a CR LF, find gives npos and the whole string comes back.
std::string first_line(const std::string& s) { return s.substr(0, s.find("\r\n")); }

TEST(FinalScreen, ColoursChangeOnlyWhereTheAttributeDoes) {
  CellGrid grid;
  for (int c = 1; c <= 80; ++c) grid.at(1, c) = Cell{'x', 0x1F};
  grid.at(1, 2) = Cell{201, 0x9C};  // blinking light red double corner on blue
  const std::string text = final_screen_text(grid, CursorView{}, 256, true, 80, fake_codes());
  const std::string row = first_line(text);
  // 30 bytes: 12 for the first style, 1 for x, 14 for reset, blink and the new colours, 3 for the
  // UTF-8 corner. Attribute 0x9C is blink, background 1 (sent as 4) and foreground 12 (sent as 9).
  EXPECT_EQ(row.substr(0, 30), "<0><f15><g4>x<0><k><f9><g4>\xe2\x95\x94");
  // The first style is sent again in full, because a reset clears every colour and flag.
  EXPECT_EQ(row.substr(30, 12), "<0><f15><g4>");
  EXPECT_EQ(row.find("<el>"), std::string::npos) << "no erase on an 80-column terminal";
}

TEST(FinalScreen, EightColoursUseBoldAndWiderTerminalsClearTheRest) {
  CellGrid grid;
  grid.at(1, 1) = Cell{'A', 0x0E};  // yellow
  const std::string row = first_line(final_screen_text(grid, CursorView{}, 8, false, 100, fake_codes()));
  // Foreground 14 does not fit in eight colours, so it becomes bold plus 3. The last "<" shows
  // that another code follows A directly.
  EXPECT_EQ(row.substr(0, 16), "<0><b><f3><g0>A<");
  // The reset has to precede the erase: many terminals fill erased cells with the current
  // background.
  EXPECT_TRUE(row.ends_with("<0><el>"));
}

TEST(FinalScreen, TwentyFiveRowsThenTheCursorWhereTheDosCursorStands) {
  struct Case {
    CursorView cursor;
    std::string want_tail;
  };
  // Moves start from row 25, column 1 after the carriage return: row 12 is 25 - 12 = 13 up, column
  // 21 is 20 right. A distance of zero sends no code, as terminals commonly take a count of 0 as
  // 1.
  const Case cases[] = {
      {{12, 21, true, CursorShape::underline}, "<up13>\r<right20>"},
      {{25, 1, false, CursorShape::underline}, "\r"},
      {{1, 81, false, CursorShape::underline}, "<up24>\r<right79>"},  // pending wrap shows in 80
  };
  for (const Case& c : cases) {
    const std::string text = final_screen_text(CellGrid{}, c.cursor, 16, true, 80, fake_codes());
    std::size_t lines = 0;
    // 25 rows need 24 breaks. One more after the last row would put the cursor a line lower and
    // make the upward counts wrong.
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 24u);
    EXPECT_TRUE(text.ends_with("<0>" + c.want_tail)) << c.want_tail;
  }
}

TEST(FinalScreen, ANarrowerTerminalGetsRowsCutAtItsWidth) {
  CellGrid grid;
  for (int c = 1; c <= 80; ++c) grid.at(1, c) = Cell{static_cast<std::uint8_t>('0' + c % 10), 7};
  const CursorView cursor{3, 75, true, CursorShape::underline};
  const std::string text = final_screen_text(grid, cursor, 16, true, 70, fake_codes());
  EXPECT_EQ(first_line(text), "<0><f7><g0>1234567890123456789012345678901234567890123456789012345678901234567890<0>");
  // Column 75 is limited to 70, hence 69 to the right; row 3 is 25 - 3 = 22 up.
  EXPECT_TRUE(text.ends_with("<up22>\r<right69>")) << "the cursor stays on the terminal";
}

TEST(FinalScreen, GlyphsAsUtf8OrAscii) {
  CellGrid grid;
  grid.at(1, 1) = Cell{1, 7};
  grid.at(1, 2) = Cell{0, 7};
  grid.at(1, 3) = Cell{205, 7};
  const std::string utf8 = first_line(final_screen_text(grid, CursorView{}, 16, true, 80, fake_codes()));
  // The text starts at byte 11, after "<0><f7><g0>". Code 0 is written as a blank, since a raw NUL
  // would take no column and shift the row.
  EXPECT_EQ(utf8.substr(11, 7), "\xe2\x98\xba \xe2\x95\x90");
  const std::string ascii = first_line(final_screen_text(grid, CursorView{}, 16, false, 80, fake_codes()));
  EXPECT_EQ(ascii.substr(11, 3), "o -");
}

}  // namespace

namespace {

// A mark is removed only when it is a closed "$<", a number with optional "*" or "/", and ">".
// Anything else stays unchanged.
TEST(FinalScreen, TerminfoPaddingIsNoTextToWrite) {
  struct Case {
    std::string code, want;
  };
  const Case cases[] = {
      {"\x1b[m\x0f$<2>", "\x1b[m\x0f"},               // vt100's sgr0
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},         // vt100's clear
      {"$<5*/>\x1b[K", "\x1b[K"},                    // proportional, mandatory
      {"$<1.5>a$<2>b", "ab"},                        // tenths, twice
      {"\x1b[0 q", "\x1b[0 q"},                      // none
      {"$<x>", "$<x>"},                              // not a delay: kept
      {"cost $<", "cost $<"},                        // never closed: kept
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(without_padding(c.code), c.want) << c.code;
}

}  // namespace
