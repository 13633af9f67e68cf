#include "host/terminal/terminal_display.h"

#include <curses.h>
#include <term.h>
// term.h names every capability as a macro; these clash with ordinary words below.
#undef bell
#undef columns
#undef lines

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <array>
#include <string_view>

#include "host/text/cp437.h"
#include "host/signals/ending_signals.h"
#include "host/terminal/cell_style.h"
#include "host/terminal/glyphs.h"
#include "host/terminal/notice_layout.h"

namespace {

constexpr std::string_view kTooSmall = "Please make the terminal at least 80 columns by 25 rows.";

// DECSCUSR shapes: a blinking underline in overwrite mode, a blinking block in
// insert mode (the nearest a terminal has to the PC's half block).
constexpr int kShapeUnderline = 3;
constexpr int kShapeBlock = 1;

// The terminal's form of one cell: glyph, attributes and the colour pair
// that pair_for(foreground, background) gives.
template <typename PairFor>
cchar_t styled(const Cell& cell, int colors, bool utf8, PairFor pair_for) {
  const CellStyle style = cell_style(cell.attribute, colors);
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.blink) attrs |= A_BLINK;
  if (colors < 8 && ((cell.attribute >> 4) & 7) != 0) attrs |= A_REVERSE;  // no colours: a lit background shows reversed
  wchar_t glyph[2] = {L' ', L'\0'};
  if (utf8) {
    glyph[0] = static_cast<wchar_t>(cp437_to_unicode(cell.code));
  } else {
    const FallbackGlyph g = fallback_glyph(cell.code);
    glyph[0] = static_cast<wchar_t>(g.ch);
    if (g.line_drawing) attrs |= A_ALTCHARSET;
  }
  cchar_t out{};
  setcchar(&out, glyph, attrs, pair_for(style.foreground, style.background), nullptr);
  return out;
}

}  // namespace

TerminalDisplay::TerminalDisplay(const DisplayLook& look, TerminalHooks hooks)
    : colors_(look.colors), utf8_(look.utf8), shape_code_(look.cursor_shape_code), overlays_(look.overlays),
      hooks_(std::move(hooks)) {
  rows_ = LINES;
  columns_ = COLS;
}

bool TerminalDisplay::fits() const { return rows_ >= kScreenRows && columns_ >= kScreenColumns; }

short TerminalDisplay::pair_for(int foreground, int background) {
  if (colors_ < 8) return 0;
  const auto key = std::make_pair(foreground, background);
  auto it = pairs_.find(key);
  if (it != pairs_.end()) return it->second;
  const int next = static_cast<int>(pairs_.size()) + 1;
  // Pair 0 is the terminal's default colours, which need not be ours; when the
  // terminal has run out of pairs the default is the best there is.
  if (next >= COLOR_PAIRS || next > 32767) return 0;
  const auto pair = static_cast<short>(next);
  init_pair(pair, static_cast<short>(foreground), static_cast<short>(background));
  pairs_.emplace(key, pair);
  return pair;
}

void TerminalDisplay::draw_row(int row) {
  const auto pair = [this](int foreground, int background) { return pair_for(foreground, background); };
  std::array<cchar_t, kScreenColumns + 1> line{};
  for (int column = 1; column <= kScreenColumns; ++column) {
    line[static_cast<std::size_t>(column - 1)] = styled(cells_.at(row, column), colors_, utf8_, pair);
  }
  // Copies the row without moving the cursor, so the bottom-right cell of a
  // full-size terminal is written like any other.
  mvadd_wchnstr(top_ + row - 1, left_, line.data(), kScreenColumns);
}

void TerminalDisplay::draw_overlay() {
  if (!overlay_ || overlay_->row < 1 || overlay_->row > kScreenRows || overlay_->column < 1) return;
  const auto pair = [this](int foreground, int background) { return pair_for(foreground, background); };
  std::array<cchar_t, kScreenColumns + 1> line{};
  int count = 0;
  for (const Cell& cell : overlay_->cells) {
    if (overlay_->column + count > kScreenColumns) break;
    line[static_cast<std::size_t>(count++)] = styled(cell, colors_, utf8_, pair);
  }
  if (count > 0) mvadd_wchnstr(top_ + overlay_->row - 1, left_ + overlay_->column - 1, line.data(), count);
}

void TerminalDisplay::draw_margin() {
  const int color = colors_ >= 16 ? terminal_color(border_) : terminal_color(border_ & 7);
  const short pair = pair_for(color, color);
  cchar_t blank{};
  const wchar_t space[2] = {L' ', L'\0'};
  setcchar(&blank, space, A_NORMAL, pair, nullptr);
  for (int y = 0; y < rows_; ++y) {
    for (int x = 0; x < columns_; ++x) {
      const bool inside = y >= top_ && y < top_ + kScreenRows && x >= left_ && x < left_ + kScreenColumns;
      if (!inside) mvadd_wch(y, x, &blank);
    }
  }
}

void TerminalDisplay::draw_notice() {
  erase();
  for (const NoticeLine& line : layout_notice(kTooSmall, rows_, columns_)) {
    mvaddnstr(line.row, line.column, line.text.data(), static_cast<int>(line.text.size()));
  }
}

void TerminalDisplay::draw_everything() {
  top_ = std::max(0, (rows_ - kScreenRows) / 2);
  left_ = std::max(0, (columns_ - kScreenColumns) / 2);
  if (!fits()) {
    draw_notice();
    return;
  }
  draw_margin();
  for (int row = 1; row <= kScreenRows; ++row) draw_row(row);
  draw_overlay();
}

void TerminalDisplay::place_cursor() {
  if (!fits()) {
    curs_set(0);
    return;
  }
  if (!cursor_.visible) {
    // Hidden, it still stands where a screen reader is to read.
    move(top_ + cursor_.rest_row - 1, left_ + std::clamp(cursor_.rest_column, 1, kScreenColumns) - 1);
    curs_set(0);
    return;
  }
  const int column = std::min(cursor_.column, kScreenColumns);  // pending wrap shows in column 80
  move(top_ + cursor_.row - 1, left_ + column - 1);
  const bool block = cursor_.shape == CursorShape::half_block;
  if (shape_code_ != nullptr) {
    shape_wanted_ = block ? kShapeBlock : kShapeUnderline;
    curs_set(1);
  } else {
    curs_set(block ? 2 : 1);  // "very visible" is the block where a terminal has one
  }
}

void TerminalDisplay::send_shape() {
  if (shape_code_ == nullptr || shape_wanted_ == shape_sent_) return;
  // Written past the screen library, after its output is flushed: it has no
  // call for the cursor's shape, and the shape does not depend on the order.
  const char* code = tiparm(shape_code_, shape_wanted_);
  if (code == nullptr) return;
  const std::size_t length = std::strlen(code);
  if (::write(STDOUT_FILENO, code, length) != static_cast<ssize_t>(length)) return;
  if (shape_sent_ < 0 && hooks_.first_shape_change) hooks_.first_shape_change();
  shape_sent_ = shape_wanted_;
}

void TerminalDisplay::show(const CellGrid& grid, std::uint8_t border, const CursorView& cursor) {
  if (terminal_hung_up()) return;
  if (hooks_.follow_size && shown_once_) hooks_.follow_size();
  const bool border_changed = border != border_;
  border_ = border;
  cursor_ = cursor;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (!shown_once_ || grid.changed_rows.test(static_cast<std::size_t>(row - 1))) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        cells_.at(row, column) = grid.at(row, column);
      }
      if (shown_once_ && fits()) draw_row(row);
    }
  }
  if (!shown_once_) {
    shown_once_ = true;
    draw_everything();
  } else if (border_changed && fits()) {
    draw_margin();
  }
  // A changed row under the overlay was drawn over it: it goes back on top.
  if (overlay_ && fits()) draw_overlay();
  flush_to_terminal();
}

void TerminalDisplay::flush_to_terminal() {
  if (hooks_.writing) hooks_.writing(true);
  place_cursor();  // curs_set writes at once
  refresh();
  send_shape();
  if (hooks_.writing) hooks_.writing(false);
}

void TerminalDisplay::show_overlay(const Overlay& overlay) {
  if (!overlays_ || terminal_hung_up() || !shown_once_) return;
  if (hooks_.follow_size) hooks_.follow_size();
  // The old one's cells come back first; the screen library then sends only
  // what differs, a few digits for an update.
  if (overlay_ && fits()) draw_row(overlay_->row);
  overlay_ = overlay;
  if (!fits()) return;
  draw_overlay();
  flush_to_terminal();
}

void TerminalDisplay::clear_overlay() {
  if (!overlay_) return;
  const int row = overlay_->row;
  overlay_.reset();
  if (terminal_hung_up() || !fits() || row < 1 || row > kScreenRows) return;
  draw_row(row);
  flush_to_terminal();
}

void TerminalDisplay::resize(int height, int width) {
  rows_ = height;
  columns_ = width;
  resize_term(height, width);
  clearok(curscr, TRUE);  // the terminal's contents are unknown after a resize
  draw_everything();
  flush_to_terminal();
}
