// The installer's backdrop: three nested boxes and the two sample lines.

#include "screen/framed_screen.h"

#include <array>
#include <string_view>
#include <vector>

namespace {

// Code page 437 box-drawing characters, single line.
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';

// Optional lead blank, a corner, a run of fill, a closing corner.
Text box_line(bool lead_blank, char left, char fill, int fill_count, char right) {
  Text line = lead_blank ? Text(" ") : Text();
  line += left;
  line += Text(static_cast<std::size_t>(fill_count), fill);
  line += right;
  return line;
}

// The nine constant texts the frame is printed from.
struct FrameTexts {
  Text outer_top = box_line(false, kTopLeft, kHorizontal, 78, kTopRight);
  Text outer_side = Text(1, kVertical);
  Text middle_top = box_line(true, kTopLeft, kHorizontal, 74, kTopRight);
  Text side_pair = Text{' ', kVertical};
  Text inner_top = box_line(true, kTopLeft, kHorizontal, 70, kTopRight);
  Text inner_body = box_line(true, kVertical, ' ', 70, kVertical);
  Text inner_bottom = box_line(true, kBottomLeft, kHorizontal, 70, kBottomRight);
  Text middle_bottom = box_line(true, kBottomLeft, kHorizontal, 74, kBottomRight);
  Text outer_bottom = box_line(false, kBottomLeft, kHorizontal, 78, kBottomRight);
};

// Built once, on the first frame.
const FrameTexts& frame_texts() {
  static const FrameTexts texts;
  return texts;
}

// Which box a piece belongs to, and so its foreground.
enum class Ink { outer, middle, inner };

struct Piece {
  const Text FrameTexts::*text;  // one of the nine texts
  Ink ink;                       // the box it is printed for
};

// Rows of the frame that print the same pieces; every row adds up to 80
// characters and ends with no line end: the console's deferred wrap moves on
// to the next row, so completing row 24 does not scroll the screen.
struct RowGroup {
  int rows;                   // how many rows print these pieces
  std::vector<Piece> pieces;  // in printing order, 80 characters in all
};

// The print table: rows 1 to 24, top to bottom.
const std::vector<RowGroup>& print_table() {
  using T = FrameTexts;
  static const std::vector<RowGroup> table{
      {1, {{&T::outer_top, Ink::outer}}},
      {1, {{&T::outer_side, Ink::outer}, {&T::middle_top, Ink::middle}, {&T::side_pair, Ink::outer}}},
      {1,
       {{&T::outer_side, Ink::outer},
        {&T::side_pair, Ink::middle},
        {&T::inner_top, Ink::inner},
        {&T::side_pair, Ink::middle},
        {&T::side_pair, Ink::outer}}},
      {18,
       {{&T::outer_side, Ink::outer},
        {&T::side_pair, Ink::middle},
        {&T::inner_body, Ink::inner},
        {&T::side_pair, Ink::middle},
        {&T::side_pair, Ink::outer}}},
      {1,
       {{&T::outer_side, Ink::outer},
        {&T::side_pair, Ink::middle},
        {&T::inner_bottom, Ink::inner},
        {&T::side_pair, Ink::middle},
        {&T::side_pair, Ink::outer}}},
      {1,
       {{&T::outer_side, Ink::outer},
        {&T::middle_bottom, Ink::middle},
        {&T::side_pair, Ink::outer}}},
      {1, {{&T::outer_bottom, Ink::outer}}},
  };
  return table;
}

// The foreground of a box in the current scheme.
std::int16_t ink_color(const FrameColors& colors, Ink ink) {
  switch (ink) {
    case Ink::outer: return colors.outer;
    case Ink::middle: return colors.middle;
    case Ink::inner: return colors.inner;
  }
  return colors.outer;
}

}  // namespace

void draw_framed_screen(const FrameColors& colors, Runtime& rt) {
  Console& console = rt.console;
  set_colors(console, colors.outer, std::nullopt, std::nullopt);
  set_key_label_line(console, false);
  // The frame and its blanks lie on the background in force on entry.
  clear_screen(console);
  set_cursor(console, 1, 1);
  Ink ink = Ink::outer;
  const FrameTexts& texts = frame_texts();
  for (const RowGroup& group : print_table()) {
    for (int r = 0; r < group.rows; ++r) {
      for (const Piece& piece : group.pieces) {
        // A colour is set only where it changes; each row's opening side
        // keeps the outer colour that closed the row before.
        if (piece.ink != ink) {
          ink = piece.ink;
          set_colors(console, ink_color(colors, ink), std::nullopt, std::nullopt);
        }
        print_text(console, texts.*piece.text, LineEnd::no);
      }
    }
  }
  set_cursor(console, 16, 25);
  set_colors(console, colors.foreground, colors.background, colors.border);
  print_text(console, "  This is the foreground color.", LineEnd::no);
  set_cursor(console, 17, 25);
  set_colors(console, colors.accent, std::nullopt, std::nullopt);
  print_text(console, "    This is the accent color.", LineEnd::no);
  set_colors(console, colors.left_in_force, std::nullopt, std::nullopt);
}
