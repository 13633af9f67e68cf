#pragma once
// How the stops write: at the cursor, in the colours the cells already have,
// with line ends that on row 25 scroll the whole screen.

#include <string_view>

#include "runtime/console.h"

// Column 1 of the next row; from row 25 all 25 rows scroll up one.
void stop_line_end(Console& console);
// Writes the text's bytes as glyphs from the cursor, keeping each cell's
// attribute; a text that passes column 80 goes on after a stop line end.
void print_stop_text(Console& console, std::string_view text);
