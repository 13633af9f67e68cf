#pragma once
// The colours the framed screen and the colour panel are drawn in: the
// scheme's three boxes and the colours chosen so far.

#include <cstdint>

struct FrameColors {
  std::int16_t outer = 0;          // the outer box
  std::int16_t middle = 0;         // the middle box
  std::int16_t inner = 0;          // the inner box
  std::int16_t left_in_force = 0;  // the foreground the frame leaves in force
  std::int16_t foreground = 0;     // the foreground sample; the panel's numbers
  std::int16_t background = 0;     // the samples' background; the panel's
  std::int16_t border = 0;         // the border the samples set
  std::int16_t accent = 0;         // the accent sample
};
