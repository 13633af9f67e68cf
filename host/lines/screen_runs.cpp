// Rows of cells cut into runs of text, and a run in words.

#include "host/lines/screen_runs.h"

#include <algorithm>

#include "host/lines/colour_words.h"
#include "host/text/cp437.h"

namespace {

// Three blanks in a row end a run: the gap between a label and the panel
// beside it, or between the screen's columns of text.
constexpr int kRunGap = 3;

// A glyph a run is made of: neither blank nor frame.
bool is_run_glyph(std::uint8_t code) { return !is_blank_glyph(code) && !is_frame_glyph(code); }

void append_glyph(std::string& out, std::uint8_t code) {
  out += is_blank_glyph(code) ? std::string(" ") : encode_utf8(cp437_to_unicode(code));
}

}  // namespace

bool is_frame_glyph(std::uint8_t code) { return code >= 179 && code <= 218; }

bool is_block_glyph(std::uint8_t code) { return (code >= 176 && code <= 178) || (code >= 219 && code <= 223); }

bool is_blank_glyph(std::uint8_t code) { return code == 0 || code == 32 || code == 255; }

std::vector<ScreenRun> row_runs(const CellGrid& grid, int row) {
  std::vector<ScreenRun> runs;
  std::optional<ScreenRun> open;
  int blanks = 0;
  for (int column = 1; column <= kScreenColumns; ++column) {
    const std::uint8_t code = grid.at(row, column).code;
    if (is_run_glyph(code)) {
      if (!open) open = ScreenRun{row, column, column};
      open->end = column;
      blanks = 0;
      continue;
    }
    if (is_blank_glyph(code) && ++blanks < kRunGap) continue;
    if (open) runs.push_back(*open);
    open.reset();
  }
  if (open) runs.push_back(*open);
  return runs;
}

bool run_unchanged(const CellGrid& now, const CellGrid& before, const ScreenRun& run) {
  for (int column = run.start; column <= run.end; ++column) {
    if (now.at(run.row, column) != before.at(run.row, column)) return false;
  }
  // Same cells, but a neighbour that joined or split the run changes it too.
  const std::vector<ScreenRun> old = row_runs(before, run.row);
  return std::find(old.begin(), old.end(), run) != old.end();
}

std::string run_words(const CellGrid& grid, const ScreenRun& run, int last) {
  std::string out;
  last = std::min(last, run.end);
  for (int column = run.start; column <= last;) {
    const Cell cell = grid.at(run.row, column);
    if (!is_block_glyph(cell.code)) {
      append_glyph(out, cell.code);
      ++column;
      continue;
    }
    // One name for a stretch of blocks of one colour.
    while (column <= last && is_block_glyph(grid.at(run.row, column).code) &&
           grid.at(run.row, column).attribute == cell.attribute) {
      ++column;
    }
    if (!out.empty() && out.back() != ' ') out += ' ';
    out += block_colour_words(cell.attribute);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::optional<std::uint8_t> run_text_attribute(const CellGrid& grid, const ScreenRun& run) {
  for (int column = run.start; column <= run.end; ++column) {
    const Cell cell = grid.at(run.row, column);
    if (!is_blank_glyph(cell.code) && !is_block_glyph(cell.code)) return cell.attribute;
  }
  return std::nullopt;
}

std::optional<ScreenRun> question_run(const CellGrid& grid, int cursor_row, int cursor_column) {
  for (int row = cursor_row; row >= 1; --row) {
    std::vector<ScreenRun> runs = row_runs(grid, row);
    if (row == cursor_row) {
      std::erase_if(runs, [&](const ScreenRun& run) { return run.start >= cursor_column; });
    }
    if (!runs.empty()) return runs.back();
  }
  return std::nullopt;
}
