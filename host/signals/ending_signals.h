#pragma once
// The handlers of SIGTERM, SIGINT and SIGHUP: they only note the signal
// (ending_signal.h) and wake whoever polls; the program acts on it.

#include "platform/ending_signal.h"

// Installs the handlers until the scope ends. A second ending signal while
// the first is still being acted on ends the process at once, after the
// last resort (if any) has put the terminal back.
class EndingSignalScope {
 public:
  EndingSignalScope();
  ~EndingSignalScope();
  EndingSignalScope(const EndingSignalScope&) = delete;
  EndingSignalScope& operator=(const EndingSignalScope&) = delete;
};

// What a second signal runs before the process dies; async-signal-safe
// calls only. Null: nothing.
void set_ending_last_resort(void (*restore)());
// What the first ending signal runs as it is noted (a bound on how long the
// end may wait for the terminal); async-signal-safe calls only. Null: nothing.
void set_ending_first_action(void (*act)());
// Readable once an ending signal is noted, for a poll that waits; -1 while
// no scope is installed.
int ending_signal_fd();
// SIGHUP was noted: the terminal is gone, and nothing more is written to it.
bool terminal_hung_up();
