#pragma once
// A Display that keeps what it was last shown: for tests and unattended runs.

#include "platform/display.h"

class MemoryDisplay final : public Display {
 public:
  void show(const CellGrid& grid, std::uint8_t border, const CursorView& cursor) override;

  CellGrid shown;           // the cells as of the last show (changed_rows as given then)
  std::uint8_t border = 0;  // the border colour of the last show
  CursorView cursor;        // the cursor of the last show
  int show_count = 0;       // how often show was called
};
