#pragma once
// The console: the 80x25 cell model with every printing rule, the key read,
// and the link to the Display, Keyboard and Bell that show and feed it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/bell.h"
#include "platform/cell_grid.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "runtime/text.h"

// Rows 1-24 form the text area, the rows that scroll; row 25 stands outside.
constexpr int kTextAreaLastRow = 24;
// The cursor column after a glyph in column 80: the move to the next row waits
// for the next glyph (the deferred wrap), and the marker shows in column 80.
constexpr int kPendingColumn = kScreenColumns + 1;

struct ConsoleState {
  int row = 1;                  // 1-25: row of the next character
  int column = 1;               // 1-80, or kPendingColumn
  int foreground = 7;           // 0-31: 16-31 are colour - 16, blinking
  int background = 0;           // 0-15: cells get background mod 8
  int border = 0;               // 0-15
  bool key_label_line = false;  // the function-key label line on row 25
  bool cursor_visible = false;  // the marker shows only during line entry
  CursorShape cursor_shape = CursorShape::underline;
  int text_end_row = 1;         // right after the last text printed, before its line end
  int text_end_column = 1;      // (where the hidden cursor rests)
};

// What the display was last given, beyond the changed rows.
struct PresentedView {
  CursorView cursor;  // the cursor as last presented
  int border = -1;    // the border as last presented; -1: nothing presented yet
};

struct Console {
  Display& display;
  Keyboard& keyboard;
  Bell& bell;
  CellGrid grid;
  ConsoleState state;
  PresentedView shown;
};

enum class LineEnd : bool { no = false, yes = true };

// The attribute byte of cells written now.
std::uint8_t current_attribute(const ConsoleState& state);

void clear_screen(Console& console);
// Error 5 for a value out of range; the cursor then stays.
void set_cursor(Console& console, std::optional<int> row, std::optional<int> column);
// All given values are checked first; error 5 changes nothing.
void set_colors(Console& console, std::optional<int> foreground, std::optional<int> background,
                std::optional<int> border);
// Prints one character by the control-code table and the deferred wrap.
void print_char(Console& console, std::uint8_t c);
// Column 1 of the next row; on rows 24 and 25, rows 1-24 scroll.
void line_end(Console& console);
// Rows 1..last_row move up one, row 1 is lost and last_row is blanked in
// attribute: the one scroll of the screen (the text area, or all 25 rows).
void scroll_up(Console& console, int last_row, std::uint8_t attribute);
// An item under the fit rule, then an optional line end.
void print_text(Console& console, std::string_view text, LineEnd end);
// Sign position, digits, trailing blank, under the fit rule.
void print_integer(Console& console, std::int16_t value, LineEnd end);
void beep(Console& console);
void set_key_label_line(Console& console, bool on);
bool key_label_line_on(const Console& console);

// The cells and the cursor for the line editor, which lays out its own echo.
// Positions are trusted: the editor computes them, no user value reaches here.
struct CursorPosition {
  int row = 1;     // 1-25
  int column = 1;  // 1-80, or kPendingColumn
  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};
CursorPosition cursor_position(const Console& console);
bool cursor_pending(const Console& console);

// What a cursor move does to a wrap pending in column 81.
enum class PendingColumn : bool {
  cancel,  // the cursor lands on a cell: a column left as it is becomes the
           // one the cursor shows in (80), so the next glyph prints there
  keep,    // the column is taken as given or left as it is, kPendingColumn
           // included: the line editor lays its echo out so
};
// The one move of the cursor (positioning, control codes, the editor's
// echo): an omitted row or column keeps the current one; nothing is
// written. Values are not checked: set_cursor checks what a user gives.
void move_cursor(Console& console, std::optional<int> row, std::optional<int> column, PendingColumn pending);
// Writes code in the current attribute into one cell; the cursor stays.
void place_cell(Console& console, int row, int column, std::uint8_t code);
// The marker of line entry, in the shape of the mode; hidden it returns to underline.
void show_cursor(Console& console, CursorShape shape);
void hide_cursor(Console& console);

// Never waits: the empty text, one byte, or NUL and a scan code.
Text read_key(Console& console);
// True for the extended keys (code 0) that read_key reports; the others
// (Page Up, Shift+Tab, Alt with a digit, Ctrl+Break...) are dropped.
bool is_reported_extended_key(std::uint8_t scan);
// The text read_key gives for key: one byte, NUL and the scan code, or the
// empty text for a key it ignores.
Text key_text(Key key);
// Shows the screen, then blocks for the next key of any kind; kind tells the
// display what the key is for.
Key wait_key(Console& console, WaitKind kind = WaitKind::key);
// Shows the screen, then takes one key of any kind: one already waiting
// (typed ahead), else the next to come, blocking for it.
Key take_key(Console& console);
// Tells the keyboard which question the next keys answer, and the answer the
// dialogue took (Keyboard::asking, Keyboard::answer_taken).
void tell_question(Console& console, Question q);
void tell_answer_taken(Console& console, Question q, std::string_view answer);
// Sends the changed rows, the border and the cursor to the display.
void present(Console& console);
// Presents only when something changed since the last present: what the
// program does before anything that may block, so a run of prints costs one
// update and a call with nothing new costs no terminal output.
void show_pending(Console& console);
// Lays text over the screen as it is now, from row, column on (a long copy's
// progress): a terminal overlay, never cells. Each character takes the
// background of the cell it covers and the foreground and blink of the
// current colours; what passes column 80 is left out.
// copy: set for a copy's progress, so a frontend can tell it in words.
void show_overlay_text(Console& console, int row, int column, std::string_view text,
                       std::optional<CopyShare> copy = std::nullopt);
// Takes the overlay away: the cells under it show again.
void clear_overlay(Console& console);
