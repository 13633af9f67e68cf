#pragma once
// The error trap and the program's ways of ending.

#include <string_view>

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

// Exit statuses of the host process.
constexpr int kExitNormal = 0;
constexpr int kExitBreak = 130;
constexpr int kExitSignalBase = 128;  // + n: ended by signal n

// Closes every file; the screen stays as it is. Returns the exit status.
int end_program(Runtime& rt);
// The untrapped-error stop for error number, located by where (a short
// text naming the place); returns the exit status (the error number).
int untrapped_error_stop(Runtime& rt, int number, std::string_view where);
// The rest of the break stop once "*Break*" is shown; returns 130.
int finish_break_stop(Runtime& rt);
