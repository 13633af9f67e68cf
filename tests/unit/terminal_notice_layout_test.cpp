// The too-small notice laid out on terminals of every size.

#include "host/terminal/notice_layout.h"

#include <gtest/gtest.h>

namespace {

constexpr std::string_view kNotice = "Please make the terminal at least 80 columns by 25 rows.";

std::string describe(const std::vector<NoticeLine>& lines) {
  std::string out;
  for (const NoticeLine& l : lines) out += std::to_string(l.row) + "," + std::to_string(l.column) + " [" + l.text + "]\n";
  return out;
}

TEST(NoticeLayout, WrapsOnWordsAndCentresInAnySize) {
  struct Case {
    int rows, columns;
    std::vector<NoticeLine> want;
  };
  const Case cases[] = {
      // Wide enough for one line: the middle row, centred.
      {24, 80, {{11, 12, std::string(kNotice)}}},
      {25, 56, {{12, 0, std::string(kNotice)}}},
      // The 20x5: three lines, each centred, the block too.
      {5, 20, {{1, 2, "Please make the"}, {2, 0, "terminal at least 80"}, {3, 0, "columns by 25 rows."}}},
      // An odd spare row or column goes below and to the right.
      {4, 21, {{0, 3, "Please make the"}, {1, 0, "terminal at least 80"}, {2, 1, "columns by 25 rows."}}},
      // Exactly the longest word wide; more lines than rows: the first ones.
      {3, 8, {{0, 1, "Please"}, {1, 0, "make the"}, {2, 0, "terminal"}}},
      // Narrower than a word: the word is broken, its rest starts the next line.
      {6, 5, {{0, 0, "Pleas"}, {1, 2, "e"}, {2, 0, "make"}, {3, 1, "the"}, {4, 0, "termi"}, {5, 1, "nal"}}},
      {1, 1, {{0, 0, "P"}}},
      {2, 1, {{0, 0, "P"}, {1, 0, "l"}}},
      {0, 80, {}},
      {25, 0, {}},
  };
  for (const Case& c : cases) {
    const std::vector<NoticeLine> got = layout_notice(kNotice, c.rows, c.columns);
    EXPECT_EQ(describe(got), describe(c.want)) << c.columns << "x" << c.rows;
    for (const NoticeLine& line : got) {
      EXPECT_LE(line.column + static_cast<int>(line.text.size()), c.columns) << "inside the terminal";
      EXPECT_LT(line.row, c.rows);
    }
  }
}

TEST(NoticeLayout, EveryWordShowsWhereTheRowsAllow) {
  // Read back line by line, a wrap loses no letter and adds none but blanks.
  for (int columns = 1; columns <= 60; ++columns) {
    std::string joined;
    for (const NoticeLine& line : layout_notice(kNotice, 100, columns)) joined += line.text;
    std::string letters;
    for (char c : kNotice) {
      if (c != ' ') letters += c;
    }
    std::erase(joined, ' ');
    EXPECT_EQ(joined, letters) << columns << " columns";
  }
}

}  // namespace
