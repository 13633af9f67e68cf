#pragma once
// The application's files copied from the master copy, with their reports.

#include "runtime/runtime.h"
#include "setup/setup_state.h"

// Clears the screen, prints "Copying files to new drive." on row 12 and copies
// the list into target_path, one report row each from row 13. VORLA.DAT is
// left out when an installed one was read (data_loaded 1). Counts failures
// in failed_copies (by source); a failed copy does not stop the list.
void copy_application_files(SetupState& s, Runtime& rt);
