#pragma once
// VORLA.DAT as this program reads it: a header and up to 104 six-integer records.

#include "runtime/runtime.h"
#include "setup/setup_state.h"

// Reads from channel 1 into data_header, data_loaded and data_table; leaves it open.
void read_data_file(SetupState& s, Runtime& rt);
