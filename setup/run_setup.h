#pragma once

#include "runtime/runtime.h"

// The exit status of a run that ended normally although a copy failed: the
// completion message is shown all the same, so a calling script needs it.
constexpr int kExitCopyFailed = 4;
// The exit status of a run that ended before it installed anything: the
// master copy's record was not found, or Q was pressed at the open-error screen.
constexpr int kExitNotInstalled = 5;

// Runs the whole dialogue from the first screen clear to its end; returns the
// exit status (0, the error number after the error stop, 130 after a break,
// kExitCopyFailed after a normal end with a failed copy, kExitNotInstalled
// after an end before anything was installed).
// A KeyboardClosed from the keyboard passes through, after every file is
// closed. An ending signal ends the run with 128 + its number, every file
// being written dropped.
int run_setup(Runtime& rt);
