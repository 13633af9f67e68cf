#pragma once
// The program's one failure mechanism: numbered run-time errors.

#include <string>
#include <string_view>

// A raised run-time error, 1-255. Thrown by raise_error; the stage loop
// decides, by the error trap, where control goes next.
struct RunTimeError {
  int number = 0;
  // Where it was raised, in words a user can act on ("writing
  // C:\VORLA\VORLA.EXE"), code page 437 like the names in it; empty where the
  // raiser knows no file (the stop then names the stage in words).
  std::string place;
};

[[noreturn]] void raise_error(int number);

// Runs operation; a run-time error it raises without a place gets verb and
// name as its place ("reading A:\VEZOVODA.DAT"). The words are put together
// only when an error passes, so a byte's read costs nothing for them.
template <class Operation>
decltype(auto) with_place(std::string_view verb, const std::string& name, Operation&& operation) {
  try {
    return operation();
  } catch (RunTimeError& error) {
    if (error.place.empty()) error.place = std::string(verb) + " " + name;
    throw;
  }
}

// The fixed message of an error number; "Unprintable error" when it has none.
std::string_view error_message(int number);
