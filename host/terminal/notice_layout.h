#pragma once
// Where the lines of a notice stand on a terminal too small for the screen:
// wrapped on word boundaries to its width and centred both ways.

#include <string>
#include <string_view>
#include <vector>

// One line of a notice; row and column count from 0, as the terminal's do.
struct NoticeLine {
  int row = 0;
  int column = 0;
  std::string text;
  friend bool operator==(const NoticeLine&, const NoticeLine&) = default;
};

// The words of text (ASCII, separated by blanks) in lines of at most columns
// characters, each centred, the block centred in rows. A word longer than a
// line is broken; lines past the last row are left out, so a 1x1 terminal
// shows the first letter.
std::vector<NoticeLine> layout_notice(std::string_view text, int rows, int columns);
