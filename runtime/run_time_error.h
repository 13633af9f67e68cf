#pragma once
// The program's one failure mechanism: numbered run-time errors.

#include <string_view>

// A raised run-time error, 1-255. Thrown by raise_error; the stage loop
// decides, by the error trap, where control goes next.
struct RunTimeError {
  int number = 0;
};

[[noreturn]] void raise_error(int number);

// The fixed message of an error number; "Unprintable error" when it has none.
std::string_view error_message(int number);
