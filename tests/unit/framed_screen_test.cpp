// The three-box frame and its sample lines, drawn on a quiet console.

#include "screen/framed_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "host/drives/host_disk.h"
#include "support/scenario.h"
#include "support/test_runtime.h"

namespace {

using scenario::cells_text;

// Packs a cell's colours into one byte, background in the high half and foreground in the low
// half: attr(14, 1) is 1 * 16 + 14 = 30.
std::uint8_t attr(int fg, int bg) { return static_cast<std::uint8_t>(bg * 16 + fg); }

// The colour monitor's boxes, with chosen colours of the test's own.
FrameColors colour_state() {
  FrameColors s;
  s.middle = 3;
  s.outer = 4;
  s.inner = 14;
  s.left_in_force = 15;
  s.foreground = 10;
  s.background = 1;
  s.border = 2;
  s.accent = 12;
  return s;
}

struct FrameTest : ::testing::Test {
  // The background in force is 1, the same as in colour_state(), so a drawing that mixes up the
  // two backgrounds shows only in the test that asks for 5.
  FrameTest() { set_colors(rt(), 7, 1, 1); }
  Console& rt() { return runtime.rt.console; }
  // Declared before runtime, which is given its address: members are built in this order and
  // destroyed in reverse, so the disk outlives its user.
  HostDisk disk{{}, 'A'};
  test_support::TestRuntime runtime{&disk};
};

const std::string kH(1, '\xC4');
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(FrameTest, BoxesStandWhereTheirRowsSayInTheirOwnColours) {
  draw_framed_screen(colour_state(), runtime.rt);
  const CellGrid& g = rt().grid;
  // Row 1 still holds the outer top after row 24 was completed: no scroll.
  EXPECT_EQ(cells_text(g, 1, 1, 80), "\xDA" + repeat(kH, 78) + "\xBF");
  EXPECT_EQ(cells_text(g, 24, 1, 80), "\xC0" + repeat(kH, 78) + "\xD9");
  // Each row adds up to 80 cells: here 3 + 74 + 3, and on row 3, inside two boxes, 5 + 70 + 5.
  EXPECT_EQ(cells_text(g, 2, 1, 80), "\xB3 \xDA" + repeat(kH, 74) + "\xBF \xB3");
  EXPECT_EQ(cells_text(g, 3, 1, 80), "\xB3 \xB3 \xDA" + repeat(kH, 70) + "\xBF \xB3 \xB3");
  EXPECT_EQ(cells_text(g, 4, 1, 80), "\xB3 \xB3 \xB3" + std::string(70, ' ') + "\xB3 \xB3 \xB3");
  // Rows 4 and 21 are the first and last rows of the inner box's interior, since its edges stand
  // on rows 3 and 22.
  EXPECT_EQ(cells_text(g, 21, 1, 80), cells_text(g, 4, 1, 80));
  EXPECT_EQ(cells_text(g, 22, 1, 80), "\xB3 \xB3 \xC0" + repeat(kH, 70) + "\xD9 \xB3 \xB3");
  EXPECT_EQ(cells_text(g, 23, 1, 80), "\xB3 \xC0" + repeat(kH, 74) + "\xD9 \xB3");
  EXPECT_EQ(cells_text(g, 25, 1, 80), std::string(80, ' '));

  struct Case {
    int row, column, fg;
  };
  // Blanks between the boxes take the colour of the piece they belong to.
  for (const Case c : {Case{1, 1, 4}, Case{1, 80, 4}, Case{2, 1, 4}, Case{2, 2, 3}, Case{2, 3, 3},
                       Case{2, 78, 3}, Case{2, 79, 4}, Case{2, 80, 4}, Case{3, 2, 3},
                       Case{3, 4, 14}, Case{3, 5, 14}, Case{10, 40, 14}, Case{10, 76, 14},
                       Case{10, 77, 3}, Case{10, 78, 3}, Case{10, 79, 4}, Case{23, 3, 3},
                       Case{24, 80, 4}}) {
    // A blank goes with the piece to its right: on row 2 column 2 has the middle box's 3, while
    // column 79 has the outer box's 4. The background is 1 throughout.
    EXPECT_EQ(g.at(c.row, c.column).attribute, attr(c.fg, 1)) << c.row << "," << c.column;
  }
}

TEST_F(FrameTest, SampleLinesShowForegroundAndAccentOnTheChosenBackground) {
  FrameColors s = colour_state();
  s.background = 5;  // differs from the background in force: only the samples take it
  draw_framed_screen(s, runtime.rt);
  const CellGrid& g = rt().grid;
  EXPECT_EQ(cells_text(g, 16, 25, 55), "  This is the foreground color.");
  EXPECT_EQ(cells_text(g, 17, 25, 53), "    This is the accent color.");
  // The leading blanks belong to the sample: 2 blanks and 29 characters fill columns 25 to 55, and
  // on row 17 4 blanks and 25 characters fill 25 to 53.
  for (int c = 25; c <= 55; ++c) EXPECT_EQ(g.at(16, c).attribute, attr(10, 5)) << c;
  for (int c = 25; c <= 53; ++c) EXPECT_EQ(g.at(17, c).attribute, attr(12, 5)) << c;
  // The cells right beside the samples keep the inner box's colours, which pins the painted
  // stretch to its exact ends.
  EXPECT_EQ(g.at(16, 24).attribute, attr(14, 1));
  EXPECT_EQ(g.at(16, 56).attribute, attr(14, 1));
  EXPECT_EQ(g.at(17, 54).attribute, attr(14, 1));
}

TEST_F(FrameTest, LeavesExitColourCursorBehindAccentLineAndLabelLineOff) {
  const FrameColors s = colour_state();
  draw_framed_screen(s, runtime.rt);
  const ConsoleState& st = rt().state;
  EXPECT_EQ(st.foreground, 15);
  EXPECT_EQ(st.background, 1);
  EXPECT_EQ(st.border, 2);
  EXPECT_EQ(st.row, 17);
  // One column past the accent line, whose last character stands in column 53.
  EXPECT_EQ(st.column, 54);
  EXPECT_FALSE(st.key_label_line);
  // Printing there continues the accent line in the exit colour.
  print_text(rt(), "x", LineEnd::no);
  EXPECT_EQ(rt().grid.at(17, 54).attribute, attr(15, 1));
}

TEST_F(FrameTest, SecondDrawGivesTheSameScreen) {
  const FrameColors s = colour_state();
  draw_framed_screen(s, runtime.rt);
  // A copy, not a reference as in the other tests: the second draw writes into the same grid and
  // would otherwise be compared with itself.
  const CellGrid first = rt().grid;
  // Starts at row 17, column 54, where the first draw left the cursor, so it spoils cells and
  // moves the cursor before the second draw.
  print_text(rt(), "scribble over the frame", LineEnd::yes);
  draw_framed_screen(s, runtime.rt);
  EXPECT_EQ(first.cells, rt().grid.cells);
}

TEST_F(FrameTest, LabelLineSwitchedOnIsSwitchedOffAndRow25Blank) {
  set_key_label_line(rt(), true);
  draw_framed_screen(colour_state(), runtime.rt);
  EXPECT_FALSE(rt().state.key_label_line);
  EXPECT_EQ(cells_text(rt().grid, 25, 1, 80), std::string(80, ' '));
}

}  // namespace
