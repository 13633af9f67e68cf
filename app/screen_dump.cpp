/*
 * Turns a finished 80 by 25 cell grid into plain text in two passes, glyphs and then attributes,
 * closed by the border and cursor line.
 */
#include "app/screen_dump.h"

#include "host/text/cp437.h"

std::string screen_dump_text(const CellGrid& grid, std::uint8_t border, int cursor_row, int cursor_column) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      out += encode_utf8(cp437_to_unicode(grid.at(row, column).code));
    }
    out += '\n';
  }
  constexpr char kHex[] = "0123456789ABCDEF";
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const std::uint8_t a = grid.at(row, column).attribute;
      // The shift leaves 0 to 15, so the index stays inside kHex: 0x9E gives 9 and 14, written
      // "9E".
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    out += '\n';
  }
  // to_string takes the border as an int, so 1 prints as "1", not as a raw byte.
  out += "border " + std::to_string(border) + " cursor " + std::to_string(cursor_row) + " " +
         std::to_string(cursor_column) + "\n";
  return out;
}
