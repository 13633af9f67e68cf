#pragma once
// The error trap and the program's ways of ending.

#include <string_view>

#include "runtime/exit_status.h"

struct Runtime;

// The one trap of the program. The handler is a stage of the dialogue, kept
// here as an opaque number so that this layer knows nothing of the dialogue.
struct ErrorTrap {
  int handler = kNoHandler;  // the handler stage, or kNoHandler
  bool handling = false;     // from the raise until resume_at
  int error_number = 0;      // the error being handled
  static constexpr int kNoHandler = -1;
};

void arm_error_trap(ErrorTrap& trap, int handler_stage);
// While handling, reports the handled error at once (raises it again untrapped).
void disarm_error_trap(ErrorTrap& trap);
// Ends the handling; the trap stays armed with the same handler.
void resume_at(ErrorTrap& trap);

// What the stage loop does with a raised error: true when it goes to the
// handler (the trap is now handling), false when it is untrapped.
bool take_error(ErrorTrap& trap, int number);

// Who takes a raised error: the trap's handler stage, or the untrapped-error stop.
enum class ErrorTaker : bool { trap, stop };
// Tells the install log of a raised run-time error, the stage it was raised
// in (where) and, when known, the place in words.
void log_error(Runtime& rt, int number, std::string_view where, ErrorTaker taker, std::string_view place = {});

// Closes every file; the screen stays as it is. Returns the exit status.
int end_program(Runtime& rt);
// The untrapped-error stop for error number, raised in stage where: the
// screen's location text is place, in words a user can act on ("writing
// C:\VORLA\VORLA.EXE", "at the new drive question"), or "in" where without
// one. The error stays in rt.stopped_by. Returns the exit status
// (run_time_error_status).
int untrapped_error_stop(Runtime& rt, int number, std::string_view where, std::string_view place = {});
// The rest of the break stop once "*Break*" is shown; returns 130.
int finish_break_stop(Runtime& rt);
