// The screen's rows as runs of text for the line frontend: where a run ends,
// what it reads in words (blocks by their colour), and the question's run.

#include "host/lines/screen_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/lines/colour_words.h"

namespace {

// Writes text into row 1 from column 1 in attribute; '#' stands for a frame
// glyph (a vertical line), '@' for a full block.
CellGrid grid_of(std::string_view text, std::uint8_t attribute = 0x1E) {
  CellGrid grid;
  int column = 1;
  for (char c : text) {
    const std::uint8_t code = c == '#' ? 179 : c == '@' ? 219 : static_cast<std::uint8_t>(c);
    grid.at(1, column++) = Cell{code, attribute};
  }
  return grid;
}

std::vector<std::string> words_of(const CellGrid& grid) {
  std::vector<std::string> out;
  for (const ScreenRun& run : row_runs(grid, 1)) out.push_back(run_words(grid, run, run.end));
  return out;
}

TEST(LinesScreenRuns, RunsEndAtThreeBlanksAFrameGlyphOrTheRowEnd) {
  struct Case {
    std::string row;
    std::vector<std::string> runs;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"Yes", {"Yes"}},
      {"  two  blanks stay", {"two  blanks stay"}},       // fewer than three blanks are inside
      {"three   blanks", {"three", "blanks"}},
      {"#a# #b c#", {"a", "b c"}},                        // frame glyphs end runs and are left out
      {"####", {}},
      {"a#b", {"a", "b"}},
      {std::string(80, 'x'), {std::string(80, 'x')}},     // to the last column
  };
  for (const Case& c : cases) EXPECT_EQ(words_of(grid_of(c.row)), c.runs) << '"' << c.row << '"';
}

TEST(LinesScreenRuns, RunsKnowTheirColumns) {
  const CellGrid grid = grid_of("ab    cd");
  EXPECT_EQ(row_runs(grid, 1), (std::vector<ScreenRun>{{1, 1, 2}, {1, 7, 8}}));
}

TEST(LinesScreenRuns, BlocksReadAsTheirColourNames) {
  CellGrid grid;
  // A colour panel's row: the number in the chosen colours, the block in colour n.
  auto panel_row = [&](int row, std::string_view number, std::uint8_t block) {
    int column = 60;
    for (char c : number) grid.at(row, column++) = Cell{static_cast<std::uint8_t>(c), 0x1E};
    grid.at(row, 65) = Cell{219, block};
  };
  panel_row(1, "  7  ", 0x17);
  panel_row(2, " 14  ", 0x1E);
  panel_row(3, "  1  ", 0x11);   // blue on blue: still named
  panel_row(4, "  9  ", 0x99);   // blinking
  const char* want[] = {"7  light grey", "14  yellow", "1  blue", "9  light blue, blinking"};
  for (int row = 1; row <= 4; ++row) {
    const std::vector<ScreenRun> runs = row_runs(grid, row);
    ASSERT_EQ(runs.size(), 1u) << row;
    EXPECT_EQ(run_words(grid, runs[0], runs[0].end), want[row - 1]);
  }
  // Blocks in a row of one colour are one name; another colour another.
  const CellGrid bar = grid_of("ok @@@");
  EXPECT_EQ(words_of(bar), (std::vector<std::string>{"ok yellow"}));
}

TEST(LinesScreenRuns, GlyphsAreUtf8AndBlanksStayBlanks) {
  CellGrid grid = grid_of("a b");
  grid.at(1, 2).code = 0;     // NUL shows as a blank
  grid.at(1, 4).code = 0x82;  // e acute
  grid.at(1, 5).code = 1;     // a smiling face
  EXPECT_EQ(words_of(grid), (std::vector<std::string>{"a b\u00E9\u263A"}));
}

TEST(LinesScreenRuns, WordsUpToAColumnDropTrailingBlanks) {
  const CellGrid grid = grid_of("Select (0-15)...  14");
  const ScreenRun run = row_runs(grid, 1).at(0);
  EXPECT_EQ(run_words(grid, run, 18), "Select (0-15)...");
  EXPECT_EQ(run_words(grid, run, 80), "Select (0-15)...  14");
}

TEST(LinesScreenRuns, TextAttributeSkipsBlanksAndBlocks) {
  CellGrid grid = grid_of("@ x");
  grid.at(1, 3).attribute = 0x4F;
  EXPECT_EQ(run_text_attribute(grid, row_runs(grid, 1).at(0)), std::uint8_t{0x4F});
  const CellGrid blocks = grid_of("@@");
  EXPECT_EQ(run_text_attribute(blocks, row_runs(blocks, 1).at(0)), std::nullopt);
}

TEST(LinesScreenRuns, AChangedNeighbourChangesTheRun) {
  const CellGrid before = grid_of("abc   def");
  const CellGrid after = grid_of("abc  xdef");  // the gap closed: one run now
  const ScreenRun abc{1, 1, 3};
  EXPECT_TRUE(run_unchanged(before, before, abc));
  EXPECT_FALSE(run_unchanged(after, before, row_runs(after, 1).at(0)));
  CellGrid recoloured = before;
  recoloured.at(1, 2).attribute = 0x1F;
  EXPECT_FALSE(run_unchanged(recoloured, before, abc));
}

TEST(LinesScreenRuns, TheQuestionIsTheLastRunBeforeTheCursor) {
  CellGrid grid;
  auto put = [&](int row, int column, std::string_view text) {
    for (char c : text) grid.at(row, column++) = Cell{static_cast<std::uint8_t>(c), 0x1E};
  };
  put(12, 11, "Which drive (A,B,C,D)...?");
  put(12, 70, "7  x");
  put(14, 20, "Select...  14");
  struct Case {
    int row, column;
    std::optional<ScreenRun> want;
  };
  const Case cases[] = {
      {12, 37, ScreenRun{12, 11, 35}},  // right after the question's last glyph
      {13, 1, ScreenRun{12, 70, 73}},   // a line end moved the cursor down: the run above
      {14, 31, ScreenRun{14, 20, 32}},  // the cursor on a value the answer replaces
      {14, 20, ScreenRun{12, 70, 73}},  // a run that starts at the cursor is after it
      {5, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(question_run(grid, c.row, c.column), c.want) << c.row << "," << c.column;
  }
}

TEST(LinesColourWords, TheSixteenColoursAndBlinking) {
  const char* names[] = {"black",     "blue",       "green",       "cyan",        "red",       "magenta",
                         "brown",     "light grey", "dark grey",   "light blue",  "light green",
                         "light cyan", "light red", "light magenta", "yellow",    "bright white"};
  for (int n = 0; n < 16; ++n) EXPECT_EQ(colour_name(n), names[n]) << n;
  EXPECT_EQ(text_colour_words(0x1E), "yellow on blue");
  EXPECT_EQ(text_colour_words(0x70), "black on light grey");
  EXPECT_EQ(text_colour_words(0xCF), "bright white on red, blinking");
  EXPECT_EQ(block_colour_words(0x07), "light grey");
  EXPECT_EQ(block_colour_words(0x8E), "yellow, blinking");
}

}  // namespace
