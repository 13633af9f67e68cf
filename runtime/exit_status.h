#pragma once
// The process's exit statuses: one table, one meaning per status, so that a
// calling script can tell every end of the program from every other.

#include <span>
#include <string_view>

constexpr int kExitNormal = 0;         // the installation is complete
constexpr int kExitNotInstalled = 1;   // ended before installing anything
constexpr int kExitBadOptions = 2;     // bad host options, or --frontend screen where it cannot be shown
constexpr int kExitKeysRanOut = 3;     // the response file ran out while a key was awaited
constexpr int kExitCopyFailed = 4;     // installed, but a file failed to copy
constexpr int kExitOutputFailed = 7;   // the run ended, but an output file could not be written
constexpr int kExitBreak = 130;        // the break stop
constexpr int kExitSignalBase = 128;   // ended by signal n: kExitSignalBase + n
constexpr int kExitUnprintable = 255;  // the run-time error without a message of its own

// One row of the table as --help, the man page and the README list it.
struct ExitStatusRow {
  std::string_view statuses;  // "0", "5, 6, 52-76, 255", "128 + n"
  std::string_view meaning;   // one sentence, the same in every document
  bool (*holds)(int status);  // true for the statuses of this row
};

// Every status the program ends with, in the order the documents list them.
std::span<const ExitStatusRow> exit_status_table();
// The row that status belongs to; nullptr for a status the program never gives.
const ExitStatusRow* exit_status_row(int status);
// The status of the untrapped-error stop for error number: the number itself
// where it is one of the run-time errors' statuses, else 255, the status of
// "Unprintable error", so that it never reads as another row's status.
int run_time_error_status(int number);
