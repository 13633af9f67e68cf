// The terminal facts of this process. On its own: <term.h> defines macros
// (lines, columns...) that no other code should meet.

#include "app/frontend_choice.h"

// After every header of ours, which its macros would break.
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// TERM's terminfo entry has cup; the lookup leaves the screen library as it was.
bool places_cursor(const char* term) {
  TERMINAL* before = cur_term;
  int error = 0;
  // Nothing is written to the terminal; with error given, no message either.
  if (setupterm(term, STDOUT_FILENO, &error) == ERR) {
    set_curterm(before);
    return false;
  }
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool places = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  TERMINAL* looked_up = set_curterm(before);
  del_curterm(looked_up);
  return places;
}

}  // namespace

TerminalFacts terminal_facts() {
  TerminalFacts facts;
  facts.input_is_terminal = isatty(STDIN_FILENO) == 1;
  facts.output_is_terminal = isatty(STDOUT_FILENO) == 1;
  if (const char* term = std::getenv("TERM")) facts.term = term;
  if (facts.term && !facts.term->empty()) facts.term_places_cursor = places_cursor(facts.term->c_str());
  return facts;
}
