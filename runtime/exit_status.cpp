// The exit status table.

#include "runtime/exit_status.h"

#include <array>

namespace {

constexpr int kLastSignal = 64;  // Linux numbers its signals 1-64

template <int kStatus>
bool is(int status) {
  return status == kStatus;
}

// 5 "Illegal function call", 6 "Overflow", the file errors 52-76 and
// "Unprintable error": the numbers the untrapped-error stop can show.
bool is_run_time_error(int status) {
  return status == 5 || status == 6 || (status >= 52 && status <= 76) || status == kExitUnprintable;
}

// A signal's status as the shell shows a process that the signal ended.
// SIGINT's own 130 stays the break stop's: both are the user's interrupt.
bool is_signal(int status) {
  const int n = status - kExitSignalBase;
  return n >= 1 && n <= kLastSignal && status != kExitBreak;
}

constexpr std::array kTable{
    ExitStatusRow{"0", "the installation is complete", is<kExitNormal>},
    ExitStatusRow{"1",
                  "nothing was installed: no VEZOVODA.DAT on drive A (the not-found screen), "
                  "or Q at the open-error screen",
                  is<kExitNotInstalled>},
    ExitStatusRow{"2",
                  "bad host options (an output file inside a drive's folder among them), "
                  "--frontend screen where no terminal can show it, a --log file that "
                  "cannot be opened, or a drive that another installation is writing",
                  is<kExitBadOptions>},
    ExitStatusRow{"3", "the response file ran out (or the terminal went away) while a key was awaited",
                  is<kExitKeysRanOut>},
    ExitStatusRow{"4", "installed, but a file failed to copy", is<kExitCopyFailed>},
    ExitStatusRow{"7",
                  "the run ended, but an output file (--log, --record, --screen-out, "
                  "--save-answers) could not be written in full: standard error and the "
                  "log's end line give the run's own status",
                  is<kExitOutputFailed>},
    ExitStatusRow{"5, 6, 52-76, 255",
                  "stopped on a run-time error it does not handle: the status is the number "
                  "of the error shown on the screen",
                  is_run_time_error},
    ExitStatusRow{"130", "Ctrl+C or Ctrl+Break in a line entry (the break stop)", is<kExitBreak>},
    ExitStatusRow{"128 + n", "ended by signal n (143 for SIGTERM)", is_signal},
};

}  // namespace

std::span<const ExitStatusRow> exit_status_table() { return kTable; }

const ExitStatusRow* exit_status_row(int status) {
  for (const ExitStatusRow& row : kTable) {
    if (row.holds(status)) return &row;
  }
  return nullptr;
}

int run_time_error_status(int number) { return is_run_time_error(number) ? number : kExitUnprintable; }
