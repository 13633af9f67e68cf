#pragma once

#include <cstdint>
#include <vector>

#include "runtime/exit_status.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

// How the dialogue ended, as a value the program puts in words.
enum class DialogueEnding : std::uint8_t {
  completed,         // the installation is complete (kExitNormal)
  master_not_found,  // no master record on drive A: the not-found screen (kExitNotInstalled)
  open_error_quit,   // Q at the open-error screen (kExitNotInstalled)
  copies_failed,     // installed, but copies failed (kExitCopyFailed)
  error_stop,        // the untrapped-error stop
  break_stop,        // Ctrl+C or Ctrl+Break in a line entry (kExitBreak)
  ending_signal,     // SIGTERM, SIGINT or SIGHUP from outside
};

struct DialogueEnd {
  int status = kExitNormal;                       // the exit status (runtime/exit_status.h)
  DialogueEnding ending = DialogueEnding::completed;
  int error_number = 0;                           // error_stop: the error shown
  Text place;                                     // error_stop: its place in words; break_stop: the stage's
  std::vector<Text> failed_copies;                // copies_failed: the sources, as complete DOS names
  int signal_number = 0;                          // ending_signal: the signal
};

// Runs the whole dialogue from the first screen clear to its end.
// A KeyboardClosed from the keyboard passes through, after every file is
// closed. An ending signal ends the run with kExitSignalBase + its number,
// every file being written dropped.
DialogueEnd run_setup(Runtime& rt);
