// The sixteen-colour sample panel, drawn on a quiet console.

#include "screen/color_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "host/drives/host_disk.h"
#include "support/scenario.h"
#include "support/test_runtime.h"

namespace {

using scenario::cells_text;

// The runtime keeps to a disk without any drives, as the panel needs no files. The disk is
// declared first because the runtime is given its address.
struct PanelTest : ::testing::Test {
  Console& console() { return runtime.rt.console; }
  HostDisk disk{{}, 'A'};
  test_support::TestRuntime runtime{&disk};
};

TEST_F(PanelTest, SixteenRowsOfNumberAndBlockInTheirColours) {
  struct Case {
    int fg, bg, border;
  };
  for (const Case c : {Case{14, 1, 1}, Case{0, 7, 3}, Case{5, 5, 0}}) {
    FrameColors s;
    s.foreground = static_cast<std::int16_t>(c.fg);
    s.background = static_cast<std::int16_t>(c.bg);
    s.border = static_cast<std::int16_t>(c.border);
    // Clearing in 7 on 0 makes the untouched cells equal to Cell{}, which the checks beside the
    // panel rely on.
    set_colors(console(), 7, 0, 0);
    clear_screen(console());
    draw_color_panel(s, runtime.rt);
    const CellGrid& g = console().grid;
    // The background is the high half of the attribute: 14 on 1 gives 1 * 16 + 14 = 30.
    const auto number_attr = static_cast<std::uint8_t>(c.bg * 16 + c.fg);
    for (int n = 0; n < 16; ++n) {
      const int row = n + 5;
      // Numbers are right-aligned in three columns, then come two spaces and the block, filling
      // columns 60 to 65.
      const std::string digits = n < 10 ? "  " + std::to_string(n) : " " + std::to_string(n);
      EXPECT_EQ(cells_text(g, row, 60, 65), digits + "  \xDB") << "colour " << n;
      for (int col = 60; col <= 64; ++col) EXPECT_EQ(g.at(row, col).attribute, number_attr);
      // Only the block takes the row's own number as its foreground; it keeps the chosen
      // background.
      EXPECT_EQ(g.at(row, 65).attribute, static_cast<std::uint8_t>(c.bg * 16 + n));
      // Nothing beside the panel is touched.
      EXPECT_EQ(g.at(row, 59), Cell{}) << "colour " << n;
      EXPECT_EQ(g.at(row, 66), Cell{}) << "colour " << n;
    }
    EXPECT_EQ(cells_text(g, 4, 1, 80), std::string(80, ' '));
    EXPECT_EQ(cells_text(g, 21, 1, 80), std::string(80, ' '));
    const ConsoleState& st = console().state;
    EXPECT_EQ(st.foreground, c.fg);
    EXPECT_EQ(st.background, c.bg);
    EXPECT_EQ(st.border, c.border);
    // The cursor rests just after the last block, with no move to a new line.
    EXPECT_EQ(st.row, 20);
    EXPECT_EQ(st.column, 66);
  }
}

TEST_F(PanelTest, LeavesChosenColoursWhateverWasInForce) {
  FrameColors s;
  s.foreground = 2;
  s.background = 4;
  s.border = 6;
  set_colors(console(), 31, 15, 15);
  draw_color_panel(s, runtime.rt);
  // A copy, so the second drawing cannot change it. The first drawing began under 31, 15, 15 and
  // the second under 2, 4, 6, and equal cells show that neither start matters.
  const CellGrid once = console().grid;
  draw_color_panel(s, runtime.rt);
  EXPECT_EQ(once.cells, console().grid.cells);
  EXPECT_EQ(console().state.foreground, 2);
  EXPECT_EQ(console().state.background, 4);
  EXPECT_EQ(console().state.border, 6);
}

}  // namespace
