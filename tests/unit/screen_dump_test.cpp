/*
 * Checks the text dump of a screen of 25 rows by 80 columns. The test sets cells at the corners,
 * dumps the grid and splits the result into lines. First come 25 lines of characters as UTF-8,
 * then 25 of attributes, then one for border and cursor, 51 in all.
 */
#include "app/screen_dump.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ScreenDump, TextThenAttributesThenBorderAndCursor) {
  CellGrid grid;
  grid.at(1, 1) = Cell{201, 0x1F};
  grid.at(1, 80) = Cell{'x', 0x9E};
  grid.at(25, 80) = Cell{0, 0x00};
  grid.at(2, 1) = Cell{255, 0x07};
  const std::vector<std::string> lines = lines_of(screen_dump_text(grid, 4, 12, 81));
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0].substr(0, 3), "\xe2\x95\x94");  // the double corner
  EXPECT_EQ(lines[0].back(), 'x');
  EXPECT_EQ(lines[1].substr(0, 2), "\xc2\xa0") << "255 is the no-break space";
  EXPECT_EQ(lines[24].back(), ' ') << "code 0 is a blank";
  EXPECT_EQ(lines[25].size(), 160u);
  EXPECT_EQ(lines[25].substr(0, 4), "1F07");
  // Each attribute takes two hex digits, so column 80 starts at (80 - 1) * 2 = 158. The 07 is the
  // untouched cell in column 2.
  EXPECT_EQ(lines[25].substr(158), "9E");
  EXPECT_EQ(lines[49].substr(158), "00");
  EXPECT_EQ(lines[50], "border 4 cursor 12 81");
}

}  // namespace
