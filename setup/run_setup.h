#pragma once

#include "runtime/exit_status.h"
#include "runtime/runtime.h"

// Runs the whole dialogue from the first screen clear to its end; returns the
// exit status (runtime/exit_status.h): kExitNormal, kExitNotInstalled,
// kExitCopyFailed, kExitBreak, or the untrapped-error stop's.
// A KeyboardClosed from the keyboard passes through, after every file is
// closed. An ending signal ends the run with kExitSignalBase + its number,
// every file being written dropped.
int run_setup(Runtime& rt);
