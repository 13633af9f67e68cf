// The error trap's states: disarmed, armed, handling.

#include "runtime/error_trap.h"

#include "runtime/run_time_error.h"

void arm_error_trap(ErrorTrap& trap, int handler_stage) { trap.handler = handler_stage; }

void disarm_error_trap(ErrorTrap& trap) {
  trap.handler = ErrorTrap::kNoHandler;
  // Disarming inside a handler reports the handled error; it is still
  // handling, so the stage loop takes it as untrapped.
  if (trap.handling) raise_error(trap.error_number);
}

void resume_at(ErrorTrap& trap) { trap.handling = false; }

bool take_error(ErrorTrap& trap, int number) {
  if (trap.handler == ErrorTrap::kNoHandler || trap.handling) return false;
  trap.handling = true;
  trap.error_number = number;
  return true;
}
