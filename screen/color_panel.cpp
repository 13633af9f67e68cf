// The sixteen-colour sample panel beside the colour prompts.

#include "screen/color_panel.h"

namespace {

constexpr int kFirstRow = 5;     // the row of colour 0
constexpr int kPanelColumn = 60;
constexpr char kBlock = '\xDB';  // code page 437 full block

}  // namespace

void draw_color_panel(const FrameColors& colors, Runtime& rt) {
  Console& console = rt.console;
  for (std::int16_t n = 0; n < 16; ++n) {
    set_cursor(console, kFirstRow + n, kPanelColumn);
    set_colors(console, colors.foreground, colors.background, colors.border);
    // Right-aligns the numbers: the last digit always lands in column 62.
    if (n < 10) print_text(console, " ", LineEnd::no);
    print_integer(console, n, LineEnd::no);
    print_text(console, " ", LineEnd::no);
    set_colors(console, n, colors.background, colors.border);
    print_text(console, Text(1, kBlock), LineEnd::no);
  }
  set_colors(console, colors.foreground, colors.background, colors.border);
}
