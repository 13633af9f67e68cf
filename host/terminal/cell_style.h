#pragma once
// PC text attributes in terminal colours.

#include <cstdint>

// Colour numbers in the terminal's own order (0 black, 1 red, 2 green,
// 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8-15 their bright forms).
struct CellStyle {
  int foreground = 7;  // terminal colour 0-15, or 0-7 on an 8-colour terminal
  int background = 0;  // terminal colour 0-7
  bool bold = false;   // stands in for a bright foreground on 8-colour terminals
  bool blink = false;  // attribute bit 7
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The terminal colour of PC colour 0-15 (PC order: 1 blue, 4 red, 6 brown...).
int terminal_color(int pc_color);

// The style of a cell attribute on a terminal with this many colours (8, or
// 16 and more). The background is always one of the eight dark colours.
CellStyle cell_style(std::uint8_t attribute, int terminal_colors);
