#pragma once
// SIGTERM, SIGINT and SIGHUP ask the program to end. The handler only notes
// the signal; the program stops where it next looks (a key wait, a pause, a
// disk call) by throwing EndingSignal, and so unwinds as from any other end:
// open output is dropped, the terminal given back, the final screen shown.

// Thrown where an ending signal is found; the exit status is 128 + number.
struct EndingSignal {
  int number;
};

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
// The first ending signal noted, or 0.
int ending_signal();
// Readable once an ending signal is noted, for a poll that waits; -1 while
// no scope is installed.
int ending_signal_fd();
// SIGHUP was noted: the terminal is gone, and nothing more is written to it.
bool terminal_hung_up();
// Throws EndingSignal when one is noted.
void stop_if_ending_signal();
// What the handler does, for tests that stand in for a signal; and the undo.
void note_ending_signal(int number);
void forget_ending_signal();
