// The console's printing rules: the deferred wrap, the line end and the one
// scroll of the text area, the control codes, the fit rule, positioning and
// colours, and the hand-over of the cells to the Display.

#include "runtime/console.h"

#include <algorithm>
#include <array>

#include "runtime/run_time_error.h"

namespace {

// What row 25 shows while the key label line is on: a plain line of our own
// naming the editor keys one is likely to need.
constexpr std::string_view kKeyLabels =
    "Ins insert  Esc erase  Ctrl+E erase to end  Ctrl+Left/Right word  Ctrl+T labels";
static_assert(kKeyLabels.size() <= kScreenColumns, "the labels must fit on row 25");

void write_cell(Console& console, int row, int column, std::uint8_t code, std::uint8_t attribute) {
  console.grid.at(row, column) = Cell{code, attribute};
  console.grid.mark_changed(row);
}

void blank_row(Console& console, int row, std::uint8_t attribute) {
  for (int column = 1; column <= kScreenColumns; ++column) write_cell(console, row, column, 32, attribute);
}

void draw_key_labels(Console& console) {
  std::uint8_t attribute = current_attribute(console.state);
  blank_row(console, kScreenRows, attribute);
  int column = 1;
  for (char c : kKeyLabels) {
    write_cell(console, kScreenRows, column++, static_cast<std::uint8_t>(c), attribute);
  }
}

// The last row that positioning may reach: row 25 belongs to the label line while it shows.
int last_free_row(const ConsoleState& state) {
  return state.key_label_line ? kTextAreaLastRow : kScreenRows;
}

// A glyph at the cursor, acting first on a pending wrap.
void print_glyph(Console& console, std::uint8_t c) {
  ConsoleState& s = console.state;
  if (s.column == kPendingColumn) line_end(console);
  write_cell(console, s.row, s.column, c, current_attribute(s));
  ++s.column;
}

// The column the cursor shows in: a pending column 81 shows in column 80.
int shown_column(const ConsoleState& s) { return std::min(s.column, kScreenColumns); }

// Control codes move the cursor from where it shows, and every move leaves
// the pending state.
void cursor_right(Console& console) {
  const ConsoleState& s = console.state;
  const int column = shown_column(s);
  if (column < kScreenColumns) {
    move_cursor(console, std::nullopt, column + 1, PendingColumn::cancel);
  } else if (s.row < kTextAreaLastRow) {
    move_cursor(console, s.row + 1, 1, PendingColumn::cancel);
  } else {
    move_cursor(console, std::nullopt, std::nullopt, PendingColumn::cancel);  // rows 24 and 25: no move beyond column 80
  }
}

void cursor_left(Console& console) {
  const ConsoleState& s = console.state;
  const int column = shown_column(s);
  if (column > 1) {
    move_cursor(console, std::nullopt, column - 1, PendingColumn::cancel);
  } else if (s.row > 1) {
    move_cursor(console, s.row - 1, kScreenColumns, PendingColumn::cancel);
  }
}

void cursor_up(Console& console) {
  const ConsoleState& s = console.state;
  const bool moves = s.row != kScreenRows && s.row > 1;
  move_cursor(console, moves ? std::optional<int>(s.row - 1) : std::nullopt, std::nullopt, PendingColumn::cancel);
}

void cursor_down(Console& console) {
  const ConsoleState& s = console.state;
  const bool moves = s.row < kTextAreaLastRow;
  move_cursor(console, moves ? std::optional<int>(s.row + 1) : std::nullopt, std::nullopt, PendingColumn::cancel);
}

// Performs a control code's action; false for a code that is a glyph.
bool control_code(Console& console, std::uint8_t c) {
  ConsoleState& s = console.state;
  switch (c) {
    case 7: beep(console); return true;
    case 9:
      // Blanks up to the next tab stop 9, 17, ..., 81; at least one.
      do print_glyph(console, ' ');
      while ((s.column - 1) % 8 != 0);
      return true;
    case 10:
    case 13: line_end(console); return true;
    case 11: move_cursor(console, 1, 1, PendingColumn::cancel); return true;
    case 12: clear_screen(console); return true;
    case 28: cursor_right(console); return true;
    case 29: cursor_left(console); return true;
    case 30: cursor_up(console); return true;
    case 31: cursor_down(console); return true;
    default: return false;
  }
}

}  // namespace

std::uint8_t current_attribute(const ConsoleState& state) {
  int attribute = (state.background % 8) * 16 + state.foreground % 16;
  if (state.foreground >= 16) attribute += 128;
  return static_cast<std::uint8_t>(attribute);
}

void scroll_up(Console& console, int last_row, std::uint8_t attribute) {
  // The last text goes up with its row.
  ConsoleState& s = console.state;
  if (s.text_end_row > 1 && s.text_end_row <= last_row) --s.text_end_row;
  for (int row = 1; row < last_row; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      console.grid.at(row, column) = console.grid.at(row + 1, column);
    }
    console.grid.mark_changed(row);
  }
  blank_row(console, last_row, attribute);
}

void line_end(Console& console) {
  const ConsoleState& s = console.state;
  if (s.row >= kTextAreaLastRow) {
    move_cursor(console, kTextAreaLastRow, 1, PendingColumn::cancel);
    scroll_up(console, kTextAreaLastRow, current_attribute(s));
  } else {
    move_cursor(console, s.row + 1, 1, PendingColumn::cancel);
  }
}

void print_char(Console& console, std::uint8_t c) {
  if (!control_code(console, c)) print_glyph(console, c);
}

void print_text(Console& console, std::string_view text, LineEnd end) {
  // The fit rule: an item that does not fit on the rest of the row starts a
  // new one, unless it already stands in column 1 (it then wraps as it goes).
  long length = static_cast<long>(text.size());
  if (length > 0 && console.state.column - 1 + length > kScreenColumns && console.state.column != 1) {
    line_end(console);
  }
  for (char c : text) print_char(console, static_cast<std::uint8_t>(c));
  if (!text.empty()) {
    console.state.text_end_row = console.state.row;
    console.state.text_end_column = shown_column(console.state);
  }
  if (end == LineEnd::yes) line_end(console);
}

void print_integer(Console& console, std::int16_t value, LineEnd end) {
  int v = value;  // widened: the magnitude of -32768 does not fit 16 bits
  Text text(1, v < 0 ? '-' : ' ');
  text += std::to_string(v < 0 ? -v : v);
  text += ' ';
  print_text(console, text, end);
}

void clear_screen(Console& console) {
  std::uint8_t attribute = current_attribute(console.state);
  // The label line keeps row 25 while it shows.
  for (int row = 1; row <= last_free_row(console.state); ++row) blank_row(console, row, attribute);
  console.grid.cleared = true;
  move_cursor(console, 1, 1, PendingColumn::cancel);
}

void set_cursor(Console& console, std::optional<int> row, std::optional<int> column) {
  ConsoleState& s = console.state;
  if (row && (*row < 1 || *row > last_free_row(s))) raise_error(5);
  if (column && (*column < 1 || *column > kScreenColumns)) raise_error(5);
  // Positioning, even of the row alone, ends a pending wrap.
  move_cursor(console, row, column, PendingColumn::cancel);
}

void set_colors(Console& console, std::optional<int> foreground, std::optional<int> background,
                std::optional<int> border) {
  if (foreground && (*foreground < 0 || *foreground > 31)) raise_error(5);
  if (background && (*background < 0 || *background > 15)) raise_error(5);
  if (border && (*border < 0 || *border > 15)) raise_error(5);
  ConsoleState& s = console.state;
  if (foreground) s.foreground = *foreground;
  if (background) s.background = *background;
  if (border) s.border = *border;
}

CursorPosition cursor_position(const Console& console) {
  return CursorPosition{console.state.row, console.state.column};
}

bool cursor_pending(const Console& console) { return console.state.column == kPendingColumn; }

void move_cursor(Console& console, std::optional<int> row, std::optional<int> column, PendingColumn pending) {
  ConsoleState& s = console.state;
  if (row) s.row = *row;
  if (column) s.column = *column;
  if (pending == PendingColumn::cancel) s.column = shown_column(s);
}

void place_cell(Console& console, int row, int column, std::uint8_t code) {
  write_cell(console, row, column, code, current_attribute(console.state));
}

void show_cursor(Console& console, CursorShape shape) {
  console.state.cursor_visible = true;
  console.state.cursor_shape = shape;
}

void hide_cursor(Console& console) {
  console.state.cursor_visible = false;
  console.state.cursor_shape = CursorShape::underline;
}

void beep(Console& console) { console.bell.ring(); }

bool key_label_line_on(const Console& console) { return console.state.key_label_line; }

void set_key_label_line(Console& console, bool on) {
  ConsoleState& s = console.state;
  if (on == s.key_label_line) return;
  s.key_label_line = on;
  if (on) {
    draw_key_labels(console);
  } else {
    blank_row(console, kScreenRows, current_attribute(s));
  }
}

namespace {

CursorView cursor_view(const ConsoleState& s) {
  return CursorView{s.row, shown_column(s), s.cursor_visible, s.cursor_shape, s.text_end_row, s.text_end_column};
}

}  // namespace

void present(Console& console) {
  const ConsoleState& s = console.state;
  const CursorView cursor = cursor_view(s);
  console.display.show(console.grid, static_cast<std::uint8_t>(s.border), cursor);
  console.grid.changed_rows.reset();
  console.grid.cleared = false;
  console.shown = PresentedView{cursor, s.border};
}

void show_pending(Console& console) {
  if (console.grid.changed_rows.any() || console.shown.border != console.state.border ||
      console.shown.cursor != cursor_view(console.state)) {
    present(console);
  }
}

void show_overlay_text(Console& console, int row, int column, std::string_view text,
                       std::optional<CopyShare> copy) {
  show_pending(console);
  const std::uint8_t foreground = current_attribute(console.state) & 0x8F;
  Overlay overlay{row, column, {}, copy};
  for (char c : text) {
    if (column > kScreenColumns) break;
    const std::uint8_t background = console.grid.at(row, column++).attribute & 0x70;
    overlay.cells.push_back(Cell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(background | foreground)});
  }
  console.display.show_overlay(overlay);
}

void clear_overlay(Console& console) { console.display.clear_overlay(); }
