#pragma once
// A Display that keeps what it was last shown: for tests and unattended runs.

#include <optional>

#include "platform/display.h"

class MemoryDisplay final : public Display {
 public:
  void show(const CellGrid& grid, std::uint8_t border, const CursorView& cursor) override;
  void show_overlay(const Overlay& new_overlay) override;
  void clear_overlay() override;

  CellGrid shown;           // the cells as of the last show (changed_rows as given then)
  std::uint8_t border = 0;  // the border colour of the last show
  CursorView cursor;        // the cursor of the last show
  int show_count = 0;       // how often show was called
  std::optional<Overlay> overlay;  // the overlay laid over the cells now; never part of shown
  int overlay_count = 0;           // how often show_overlay was called
};
