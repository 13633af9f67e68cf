/*
 * Builds the final screen as one string, without writing anything itself. final_screen_text walks
 * the grid, gets each cell's look from cell_style and calls style_codes only where it changes
 * within a row. The terminal's codes come in through TextCodes, and its empty functions are
 * skipped.
 */
#include "host/terminal/final_screen.h"

#include <algorithm>

#include "host/text/cp437.h"
#include "host/terminal/cell_style.h"
#include "host/terminal/glyphs.h"

namespace {

std::string style_codes(const CellStyle& style, const TextCodes& codes) {
  // Starts with a reset because bold and blink are only switched on here.
  std::string out = codes.reset;
  if (style.bold) out += codes.bold;
  if (style.blink) out += codes.blink;
  if (codes.foreground) out += codes.foreground(style.foreground);
  if (codes.background) out += codes.background(style.background);
  return out;
}

}  // namespace

std::string without_padding(std::string_view code) {
  std::string out;
  for (std::size_t at = 0; at < code.size();) {
    if (code.compare(at, 2, "$<") == 0) {
      const std::size_t end = code.find('>', at + 2);
      const std::string_view delay =
          end == std::string_view::npos ? std::string_view() : code.substr(at + 2, end - at - 2);
      const bool padding = !delay.empty() && delay.find_first_not_of("0123456789.*/") == std::string_view::npos;
      if (padding) {
        at = end + 1;
        continue;
      }
    }
    out += code[at++];
  }
  return out;
}

std::string final_screen_text(const CellGrid& grid, const CursorView& cursor, int colors, bool utf8,
                              int terminal_columns, const TextCodes& codes) {
  std::string out;
  // On a narrower terminal each row is cut where the terminal ends: wrapped
  // halves would scramble the whole screen.
  const int width = std::clamp(terminal_columns, 1, kScreenColumns);
  for (int row = 1; row <= kScreenRows; ++row) {
    // The reset ending each row drops the style, so the next row must send it again.
    bool have_style = false;
    CellStyle current;
    for (int column = 1; column <= width; ++column) {
      const Cell& cell = grid.at(row, column);
      const CellStyle style = cell_style(cell.attribute, colors);
      if (!have_style || style != current) {
        out += style_codes(style, codes);
        current = style;
        have_style = true;
      }
      if (utf8) {
        out += encode_utf8(cp437_to_unicode(cell.code));
      } else {
        out += ascii_glyph(cell.code);
      }
    }
    out += codes.reset;
    if (terminal_columns > kScreenColumns) out += codes.clear_to_end;
    if (row < kScreenRows) out += "\r\n";
  }
  // No line break followed the last row, so a cursor on row 20 of 25 needs 5 up.
  const int up = kScreenRows - cursor.row;
  if (up > 0 && codes.up) out += codes.up(up);
  out += '\r';
  // Counted from column 1: column 81 at width 80 moves 79, ending in column 80.
  const int right = std::min(cursor.column, width) - 1;
  if (right > 0 && codes.right) out += codes.right(right);
  return out;
}
