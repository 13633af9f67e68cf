// The in-memory display: a copy of the grid, the border and the cursor.

#include "host/memory/memory_display.h"

void MemoryDisplay::show(const CellGrid& grid, std::uint8_t new_border, const CursorView& new_cursor) {
  shown = grid;
  border = new_border;
  cursor = new_cursor;
  ++show_count;
}

void MemoryDisplay::show_overlay(const Overlay& new_overlay) {
  overlay = new_overlay;
  ++overlay_count;
}

void MemoryDisplay::clear_overlay() { overlay.reset(); }
