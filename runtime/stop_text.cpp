// The stops' own way of writing to the screen.

#include "runtime/stop_text.h"

void stop_line_end(Console& console) {
  const ConsoleState& s = console.state;
  if (s.row < kScreenRows) {
    move_cursor(console, s.row + 1, 1, PendingColumn::cancel);
    return;
  }
  move_cursor(console, std::nullopt, 1, PendingColumn::cancel);
  // The row scrolled in takes the current attribute, like every scroll of the
  // console: the stops pick no colours of their own.
  scroll_up(console, kScreenRows, current_attribute(s));
}

void print_stop_text(Console& console, std::string_view text) {
  ConsoleState& s = console.state;
  for (char c : text) {
    if (s.column > kScreenColumns) stop_line_end(console);
    Cell& cell = console.grid.at(s.row, s.column);
    cell.code = static_cast<std::uint8_t>(c);
    console.grid.mark_changed(s.row);
    ++s.column;
  }
}
