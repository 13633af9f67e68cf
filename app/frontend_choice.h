#pragma once
// Which frontend a run gets: the options asked for, against what the
// terminal (if any) can do.

#include <cstdint>
#include <optional>
#include <string>

#include "app/host_options.h"

// What the process is started with, as far as the choice goes.
struct TerminalFacts {
  bool input_is_terminal = false;   // standard input is a terminal
  bool output_is_terminal = false;  // standard output is a terminal
  std::optional<std::string> term;  // TERM, nothing when unset
  bool term_places_cursor = false;  // TERM's terminfo entry can place the cursor
};

enum class FrontendKind : std::uint8_t {
  screen,        // the full screen on the terminal
  lines,         // plain lines on standard output, cooked lines from standard input
  keys,          // a response file's keys, nothing shown (unattended)
  keys_as_lines, // a response file's keys, their run as plain lines
  answers_alone, // an answers file with nobody at both ends to ask: nothing shown
};

// The screen can be shown: both ends a terminal, and TERM a terminal that
// places the cursor (not unset, not dumb).
bool screen_can_be_shown(const TerminalFacts& facts);
// The frontend for the options; --frontend screen is kept even where it
// cannot be shown (the terminal then refuses it with its reason).
FrontendKind choose_frontend(const HostOptions& options, const TerminalFacts& facts);

// The facts of this process: its standard input and output, TERM and its
// terminfo entry (looked up without taking the terminal).
TerminalFacts terminal_facts();
