#pragma once

#include "runtime/runtime.h"
#include "setup/setup_state.h"

// Repaints rows 1-24 with the three boxes and the two sample lines; leaves
// foreground frame_exit_color, background bg_color, border border_color,
// the cursor at row 17, column 54 and the key label line off.
void draw_framed_screen(const SetupState& s, Runtime& rt);
