#pragma once
// The final screen as a text file (--screen-out).
//
// Form: 25 lines of 80 characters, the glyphs in UTF-8; then 25 lines of 80
// attributes, each as two hexadecimal digits (upper case), the first digit
// the blink bit and background (0-7, 8-F blinking), the second the
// foreground (0-F): "1F" is bright white on blue, "9E" blinking yellow on
// blue; then one line "border B cursor ROW COLUMN" (column 81 while a wrap
// is pending). Every line ends with a line feed.

#include <cstdint>
#include <string>

#include "platform/cell_grid.h"

std::string screen_dump_text(const CellGrid& grid, std::uint8_t border, int cursor_row, int cursor_column);
