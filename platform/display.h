#pragma once
// Where the console's cells become visible: a terminal, or memory in tests.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cell_grid.h"

enum class CursorShape : std::uint8_t { underline, half_block };

// The visible text cursor; column 81 (pending wrap) is shown in column 80.
struct CursorView {
  int row = 1;
  int column = 1;
  bool visible = false;
  CursorShape shape = CursorShape::underline;
  // Where a terminal's cursor stands while this one is hidden: right after
  // the last text printed (a one-key question), so that a screen reader,
  // which follows the terminal's cursor even while hidden, reads it.
  int rest_row = 1;
  int rest_column = 1;
  // Where it rests counts only while it is hidden.
  friend bool operator==(const CursorView& a, const CursorView& b) {
    return a.row == b.row && a.column == b.column && a.visible == b.visible && a.shape == b.shape &&
           (a.visible || (a.rest_row == b.rest_row && a.rest_column == b.rest_column));
  }
};

// Cells laid over the screen without being part of it (a long copy's
// progress): the console's cells, the screen dump and the final screen never
// hold them.
// What an overlay of a copy's progress stands for, for a frontend that tells
// it in words rather than laying cells over the screen.
struct CopyShare {
  int percent = 0;              // 0-100 of the copy done
  std::int64_t running_ms = 0;  // how long the copy has run
  friend bool operator==(const CopyShare&, const CopyShare&) = default;
};

struct Overlay {
  int row = 1;              // 1-25
  int column = 1;           // 1-80 of the first cell; cells past column 80 are dropped
  std::vector<Cell> cells;  // left to right
  std::optional<CopyShare> copy;  // set when the overlay is a copy's progress
  friend bool operator==(const Overlay&, const Overlay&) = default;
};

// What the program reads a key for next, told to the display before the
// screen of that read is shown: a frontend that asks in words needs it.
enum class WaitKind : std::uint8_t {
  key,          // one key: a question's answer, the stops' last key
  line,         // the first key of a line entry, its line still empty
  line_more,    // a further key of the same line entry
  typed_ahead,  // a look for a key typed ahead, without waiting: a wait may follow
};

class Display {
 public:
  virtual ~Display() = default;
  // Mirrors the rows marked in grid.changed_rows (all rows on the first call),
  // the border colour (0-15) and the cursor. Decides nothing about content.
  virtual void show(const CellGrid& grid, std::uint8_t border, const CursorView& cursor) = 0;
  // Lays overlay over the cells shown, in place of any earlier one, until
  // clear_overlay. A display that cannot show one ignores it.
  virtual void show_overlay(const Overlay& overlay) { (void)overlay; }
  // Takes the overlay away: the cells under it show again.
  virtual void clear_overlay() {}
  // The next show is the screen at which the program reads a key for kind;
  // the console calls it before every key read and always shows then.
  virtual void waiting(WaitKind kind) { (void)kind; }
};
