#pragma once

#include "runtime/runtime.h"
#include "screen/frame_colors.h"

// The sixteen colour numbers and blocks, rows 5-20, columns 60-65; leaves
// foreground on background with border border, the cursor at row 20, column 66.
void draw_color_panel(const FrameColors& colors, Runtime& rt);
