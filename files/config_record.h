#pragma once
// VEZOVODA.DAT: the nine-field configuration record through channel 1.

#include "runtime/runtime.h"
#include "setup/setup_state.h"

// Writes the nine lines (CR LF each) from the record fields and closes channel 1.
void write_config_record(const SetupState& s, Runtime& rt);
// Nine reads into the record fields, each stored as soon as read; closes channel 1.
void read_config_record(SetupState& s, Runtime& rt);
