#pragma once
// The 80x25 cells on a real terminal through ncursesw: centred with the
// border colour around it on a larger terminal, a notice on a smaller one.
// Needs the screen library started (TerminalSession does that).

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "host/terminal/terminal_hooks.h"
#include "platform/cell_grid.h"
#include "platform/display.h"

// What the terminal can show, and what is shown.
struct DisplayLook {
  int colors = 0;                         // how many the terminal has (0, 8, 16 or more)
  bool utf8 = false;                      // the locale shows Unicode
  const char* cursor_shape_code = nullptr;  // the terminal's Ss capability, or null
  bool overlays = true;                   // a copy's progress over the screen; false: left out
};

class TerminalDisplay final : public Display {
 public:
  // Before each show it runs hooks.follow_size, so that a resize that came
  // while nothing waited for a key is followed before more is drawn; it runs
  // hooks.first_shape_change when it first sets the cursor's shape.
  TerminalDisplay(const DisplayLook& look, TerminalHooks hooks);

  // After a hang-up (SIGHUP) these write nothing: the terminal is gone.
  void show(const CellGrid& grid, std::uint8_t border, const CursorView& cursor) override;
  void show_overlay(const Overlay& overlay) override;
  void clear_overlay() override;
  // The terminal is now rows x columns: lay the screen out again and draw it all.
  void resize(int height, int width);

  // What the screen shows now: the last cells, border and cursor given.
  const CellGrid& cells() const { return cells_; }
  std::uint8_t border_color() const { return border_; }
  bool has_shown() const { return shown_once_; }
  const CursorView& cursor() const { return cursor_; }
  // The terminal is large enough for the 80x25 screen (else the notice shows).
  bool fits() const;
  // The cursor's shape has been set, so it is to be given back at the end.
  bool shape_changed() const { return shape_sent_ >= 0; }

 private:
  void draw_everything();
  void draw_margin();
  void draw_row(int row);
  void draw_overlay();
  void draw_notice();
  void place_cursor();
  void send_shape();
  // The cursor placed, the screen library's update, then the cursor's shape:
  // the display's one write.
  void flush_to_terminal();
  short pair_for(int foreground, int background);

  int colors_;                   // colours of the terminal
  bool utf8_;                    // glyphs as Unicode, else the fallback set
  const char* shape_code_;       // Ss, to set the cursor's shape; null if none
  bool overlays_;                // overlays are shown at all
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
  TerminalHooks hooks_;          // the size to follow, the first shape set
  std::map<std::pair<int, int>, short> pairs_;  // (fg, bg) terminal colours -> pair
  std::optional<Overlay> overlay_;  // laid over cells_ on the terminal, never part of them
};
