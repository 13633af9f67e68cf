#pragma once

#include "runtime/runtime.h"
#include "screen/frame_colors.h"

// Repaints rows 1-24 with the three boxes and the two sample lines; leaves
// foreground left_in_force, background background, border border, the
// cursor at row 17, column 54 and the key label line off.
void draw_framed_screen(const FrameColors& colors, Runtime& rt);
