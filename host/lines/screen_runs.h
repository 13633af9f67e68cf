#pragma once
// The screen's text as runs, the pieces a line frontend prints: a run is the
// cells of one row from a glyph that is no blank to the last such glyph
// before three blanks in a row, a frame glyph or the row's end.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cell_grid.h"

struct ScreenRun {
  int row = 1;    // 1-25
  int start = 1;  // first column, a glyph that is no blank
  int end = 1;    // last column, a glyph that is no blank
  friend bool operator==(const ScreenRun&, const ScreenRun&) = default;
};

// The boxes, lines and corners of code page 437: never printed, and they end a run.
bool is_frame_glyph(std::uint8_t code);
// The shades and blocks, named by their colour when printed.
bool is_block_glyph(std::uint8_t code);
// A cell that shows nothing: code 0, the blank, the no-break space.
bool is_blank_glyph(std::uint8_t code);

// The runs of one row, left to right.
std::vector<ScreenRun> row_runs(const CellGrid& grid, int row);
// before holds the run of now exactly: cut at the same columns, the same
// codes and colours in every cell.
bool run_unchanged(const CellGrid& now, const CellGrid& before, const ScreenRun& run);

// The run's cells up to column last (at most its end) in UTF-8, trailing
// blanks dropped; each stretch of block glyphs of one colour as that colour's
// name ("7  light grey").
std::string run_words(const CellGrid& grid, const ScreenRun& run, int last);
// The attribute of the run's first text cell (no blank, no block); nothing
// for a run of blocks alone.
std::optional<std::uint8_t> run_text_attribute(const CellGrid& grid, const ScreenRun& run);

// The run a question stands in: the last run that starts before the cursor
// in reading order (on the cursor's row, or any row above), so that a
// question whose line end moved the cursor down is still found.
std::optional<ScreenRun> question_run(const CellGrid& grid, int cursor_row, int cursor_column);
