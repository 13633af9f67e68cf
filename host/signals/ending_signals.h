#pragma once
// The handlers of SIGTERM, SIGINT and SIGHUP: they only note the signal
// (ending_signal.h) and wake whoever polls; the program acts on it.

#include "platform/ending_signal.h"

// Installs the handlers until the scope ends. A second ending signal while
// the first is still being acted on ends the process at once, after the
// last resort (if any) has put the terminal back. A scope takes the signals
// back from hold_ending_signals_to_exit, dropping any that came meanwhile.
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
// The line a second signal leaves in the install log before the process
// dies, given the signal; async-signal-safe calls only. Null: none.
void set_ending_last_line(void (*write_line)(int signal_number));

// Files that a second signal (or a dying one) removes before the process
// dies: the temporary files beside a target, which have a name only where
// the host cannot make unnamed ones. name, in folder_fd (kept open by the
// caller until forgotten), is copied. A slot number; -1 when the table is
// full or the name too long (the file is then left behind, for a later run).
int remember_file_to_remove(int folder_fd, const char* name);
void forget_file_to_remove(int slot);
// Removes every remembered file; async-signal-safe.
void remove_remembered_files();
// What the first ending signal runs as it is noted (a bound on how long the
// end may wait for the terminal); async-signal-safe calls only. Null: nothing.
void set_ending_first_action(void (*act)());
// Readable once an ending signal is noted, for a poll that waits; -1 while
// no scope is installed.
int ending_signal_fd();
// SIGHUP was noted: the terminal is gone, and nothing more is written to it.
bool terminal_hung_up();
// The run's end is written: from now on an ending signal waits, blocked,
// and the exit drops it, so that the process ends with the status its end
// line gives rather than die of a signal on its way out.
void hold_ending_signals_to_exit();
