#include "host/terminal/cell_style.h"

#include <array>

namespace {

// PC colour -> terminal colour, for the eight dark colours; the bright ones
// are the same plus 8 on both sides.
constexpr std::array<int, 8> kDarkColors = {
    0,  // black
    4,  // blue
    2,  // green
    6,  // cyan
    1,  // red
    5,  // magenta
    3,  // brown: the terminal's dark yellow
    7,  // light grey: the terminal's normal white
};

}  // namespace

int terminal_color(int pc_color) {
  const int bright = pc_color & 8;
  return kDarkColors[static_cast<std::size_t>(pc_color & 7)] + bright;
}

CellStyle cell_style(std::uint8_t attribute, int terminal_colors) {
  CellStyle style;
  const int foreground = attribute & 15;
  style.background = terminal_color((attribute >> 4) & 7);
  style.blink = (attribute & 128) != 0;
  if (terminal_colors >= 16) {
    style.foreground = terminal_color(foreground);
  } else {
    style.foreground = terminal_color(foreground & 7);
    style.bold = (foreground & 8) != 0;
  }
  return style;
}
