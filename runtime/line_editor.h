#pragma once
// Line entry: the prompt, the editor's key table, the answer rules and
// "Redo from start".

#include <string_view>

#include "runtime/console.h"

// Prints the prompt, edits one line (at most 255 characters) and returns the
// answer. Ctrl+C or Ctrl+Break shows the whole line, empties the keyboard,
// prints "*Break*" after it and throws BreakRequested.
Text enter_line(Console& console, std::string_view prompt);

// Thrown by enter_line when the user breaks; the stage loop finishes the stop.
struct BreakRequested {};
