// The existing-copy question: upgrade an installed copy or install anew.

#include "runtime/line_editor.h"
#include "setup/dialogue.h"
#include "setup/stages.h"

// Asks whether a copy is installed: N a new location, Y the existing drive.
Stage ask_existing_copy(SetupState& s, Runtime& rt) {
  set_cursor(rt.console, kMessageRow, 11);
  s.existing_answer =
      enter_answer(rt, Question::existing_copy, "Do you have and existing copy of the zandorimatic (Y/N)...?");
  upcase_answer(s.existing_answer);
  clear_message_line(s, rt);
  if (s.existing_answer == "N" || s.existing_answer == "Y") {
    answer_taken(rt, Question::existing_copy, s.existing_answer);
  }
  if (s.existing_answer == "N") return Stage::ask_new_drive;
  if (s.existing_answer == "Y") return Stage::ask_existing_drive;
  beep(rt.console);
  return Stage::ask_existing_copy;
}
