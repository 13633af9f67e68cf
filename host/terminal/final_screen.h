#pragma once
// The final DOS screen as plain terminal output, written on the normal screen
// once the screen library has ended, so it stays in view after the program.

#include <functional>
#include <string>
#include <string_view>

#include "platform/cell_grid.h"
#include "platform/display.h"

// The terminal's codes the text is written with (from its description).
struct TextCodes {
  std::string reset;                                  // every attribute off
  std::string bold;                                   // bright foreground on 8 colours
  std::string blink;                                  // blinking foreground
  std::function<std::string(int)> foreground;         // colour 0-15; empty: no colours
  std::function<std::string(int)> background;         // colour 0-7
  std::string clear_to_end;                           // erase to the end of the row
  std::function<std::string(int)> up;                 // cursor up n rows
  std::function<std::string(int)> right;              // cursor right n columns
};

// A terminfo string as bytes to write past the screen library: without its
// padding ($<2>, $<5*/>), which only tputs knows to turn into a delay.
std::string without_padding(std::string_view code);

// The 25 rows with their colours and glyphs, row 1 first, ending with the
// terminal's cursor where the DOS cursor stands (column 81 shows in 80).
// Rows are cleared to the end only on a terminal wider than the screen: on
// an 80-column one that would erase the last glyph of the row. On a narrower
// terminal the rows are cut at its width.
std::string final_screen_text(const CellGrid& grid, const CursorView& cursor, int colors, bool utf8,
                              int terminal_columns, const TextCodes& codes);
