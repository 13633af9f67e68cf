#pragma once
// The 80x25 cells on a real terminal through ncursesw: centred with the
// border colour around it on a larger terminal, a notice on a smaller one.
// Needs the screen library started (TerminalSession does that).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "platform/cell_grid.h"
#include "platform/display.h"

class TerminalDisplay final : public Display {
 public:
  // colors: how many the terminal has (0, 8, 16 or more); utf8: the locale
  // shows Unicode; cursor_shape_code: the terminal's Ss capability, or null.
  TerminalDisplay(int colors, bool utf8, const char* cursor_shape_code);

  // After a hang-up (SIGHUP) these write nothing: the terminal is gone.
  void show(const CellGrid& grid, std::uint8_t border, const CursorView& cursor) override;
  void show_overlay(const Overlay& overlay) override;
  void clear_overlay() override;
  // The terminal is now rows x columns: lay the screen out again and draw it all.
  void resize(int height, int width);
  // Runs check before each show, so that a resize that came while nothing
  // waited for a key (it calls resize) is followed before more is drawn.
  void follow_size_with(std::function<void()> check) { size_check_ = std::move(check); }

  // What the screen shows now: the last cells, border and cursor given.
  const CellGrid& cells() const { return cells_; }
  std::uint8_t border_color() const { return border_; }
  bool has_shown() const { return shown_once_; }
  const CursorView& cursor() const { return cursor_; }
  // The terminal is large enough for the 80x25 screen (else the notice shows).
  bool fits() const;
  // The cursor's shape has been set, so it is to be given back at the end.
  bool shape_changed() const { return shape_sent_ >= 0; }
  // Called once, when the shape is first set: an ending signal's handler,
  // which cannot ask, then knows to give it back.
  void on_first_shape_change(std::function<void()> callback) { on_first_shape_ = std::move(callback); }

 private:
  void draw_everything();
  void draw_margin();
  void draw_row(int row);
  void draw_overlay();
  void draw_notice();
  void place_cursor();
  void send_shape();
  short pair_for(int foreground, int background);

  int colors_;                   // colours of the terminal
  bool utf8_;                    // glyphs as Unicode, else the fallback set
  const char* shape_code_;       // Ss, to set the cursor's shape; null if none
  int rows_ = 0;                 // terminal size
  int columns_ = 0;
  int top_ = 0;                  // terminal row and column of screen cell (1, 1)
  int left_ = 0;
  bool shown_once_ = false;      // false until the first show draws everything
  CellGrid cells_;               // the cells last given, to redraw after a resize
  std::uint8_t border_ = 0;      // the border colour last given
  CursorView cursor_;            // the cursor last given
  int shape_wanted_ = -1;        // DECSCUSR shape for the cursor now; -1: none yet
  int shape_sent_ = -1;          // DECSCUSR shape last sent
  std::function<void()> on_first_shape_;        // told when the shape is first set; may be null
  std::map<std::pair<int, int>, short> pairs_;  // (fg, bg) terminal colours -> pair
  std::optional<Overlay> overlay_;  // laid over cells_ on the terminal, never part of them
  std::function<void()> size_check_;  // follows a pending resize; null: none
};
