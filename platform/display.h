#pragma once
// Where the console's cells become visible: a terminal, or memory in tests.

#include <cstdint>

#include "platform/cell_grid.h"

enum class CursorShape : std::uint8_t { underline, half_block };

// The visible text cursor; column 81 (pending wrap) is shown in column 80.
struct CursorView {
  int row = 1;
  int column = 1;
  bool visible = false;
  CursorShape shape = CursorShape::underline;
  friend bool operator==(const CursorView&, const CursorView&) = default;
};

class Display {
 public:
  virtual ~Display() = default;
  // Mirrors the rows marked in grid.changed_rows (all rows on the first call),
  // the border colour (0-15) and the cursor. Decides nothing about content.
  virtual void show(const CellGrid& grid, std::uint8_t border, const CursorView& cursor) = 0;
};
