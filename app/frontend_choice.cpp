// The frontend a run gets.

#include "app/frontend_choice.h"

bool screen_can_be_shown(const TerminalFacts& facts) {
  return facts.input_is_terminal && facts.output_is_terminal && facts.term && !facts.term->empty() &&
         *facts.term != "dumb" && facts.term_places_cursor;
}

FrontendKind choose_frontend(const HostOptions& options, const TerminalFacts& facts) {
  const bool keys = !options.keys_file.empty();
  switch (options.frontend) {
    case FrontendOption::lines: return keys ? FrontendKind::keys_as_lines : FrontendKind::lines;
    case FrontendOption::screen: return keys ? FrontendKind::keys : FrontendKind::screen;
    case FrontendOption::chosen: break;
  }
  if (keys) return FrontendKind::keys;
  if (screen_can_be_shown(facts)) return FrontendKind::screen;
  // Answers need no terminal; lines ask their open questions only of a
  // person who reads the output and types at the input.
  const bool person = facts.input_is_terminal && facts.output_is_terminal;
  if (!options.answers_file.empty() && !person) return FrontendKind::answers_alone;
  return FrontendKind::lines;
}
