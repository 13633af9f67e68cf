#pragma once

#include "runtime/runtime.h"
#include "setup/setup_state.h"

// The sixteen colour numbers and blocks, rows 5-20, columns 60-65; leaves
// fg_color on bg_color with border border_color, the cursor at row 20, column 66.
void draw_color_panel(const SetupState& s, Runtime& rt);
