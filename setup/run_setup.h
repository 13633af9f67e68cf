#pragma once

#include "runtime/runtime.h"

// Runs the whole dialogue from the first screen clear to its end; returns the
// exit status (0, the error number after the error stop, 130 after a break).
// A KeyboardClosed from the keyboard passes through, after every file is closed.
int run_setup(Runtime& rt);
