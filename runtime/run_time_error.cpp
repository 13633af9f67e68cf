// Run-time error numbers and their fixed messages.

#include "runtime/run_time_error.h"

#include <array>
#include <utility>

namespace {

struct ErrorRow {
  int number;
  // Views a string literal, so the view error_message returns stays valid for the whole run.
  std::string_view message;
};

// Rows may stand in any order, but a number listed twice would only ever give its first message.
constexpr std::array kMessages{
    ErrorRow{5, "Illegal function call"},  ErrorRow{6, "Overflow"},
    ErrorRow{52, "Bad file name or number"}, ErrorRow{53, "File not found"},
    ErrorRow{54, "Bad file mode"},         ErrorRow{55, "File already open"},
    ErrorRow{57, "Device I/O error"},      ErrorRow{61, "Disk full"},
    ErrorRow{62, "Input past end of file"}, ErrorRow{64, "Bad file name"},
    ErrorRow{67, "Too many files"},        ErrorRow{68, "Device unavailable"},
    ErrorRow{70, "Permission denied"},     ErrorRow{71, "Disk not ready"},
    ErrorRow{72, "Disk-media error"},      ErrorRow{75, "Path/File access error"},
    ErrorRow{76, "Path not found"},
};

}  // namespace

// The place starts empty so that the innermost with_place the error passes through can fill it in.
void raise_error(int number) { throw RunTimeError{number, {}}; }

std::string_view error_message(int number) {
  for (const ErrorRow& row : kMessages) {
    if (row.number == number) return row.message;
  }
  // Reached for a number without a row, such as 7, so the stop and the log still get a text.
  return "Unprintable error";
}
