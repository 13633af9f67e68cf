// The first two stages: the display type question and the start-up screen.

#include "runtime/line_editor.h"
#include "setup/dialogue.h"
#include "setup/stages.h"

// Asks for the monitor type until the answer is Y or N; sets display_type.
Stage ask_display_type(SetupState& s, Runtime& rt) {
  set_cursor(rt.console, kMessageRow, 21);
  s.record.monitor_answer = enter_answer(rt, Question::color_monitor, "Do you have a color monitor (Y/N)...?");
  upcase_answer(s.record.monitor_answer);
  if (s.record.monitor_answer == "Y" || s.record.monitor_answer == "N") {
    answer_taken(rt, Question::color_monitor, s.record.monitor_answer);
  }
  if (s.record.monitor_answer == "Y") {
    s.display_type = 1;
    return Stage::prepare_startup_screen;
  }
  if (s.record.monitor_answer == "N") {
    s.display_type = 2;
    return Stage::prepare_startup_screen;
  }
  // Row 12 is not blanked: the prompt is printed again over the old answer.
  beep(rt.console);
  return Stage::ask_display_type;
}

// Applies the default scheme and clears the screen in it; blank_line is set here.
Stage prepare_startup_screen(SetupState& s, Runtime& rt) {
  apply_default_scheme(s);
  s.blank_line = spaces(68);
  set_colors(rt.console, s.scheme_text_color, s.scheme_background, s.scheme_background);
  clear_screen(rt.console);
  return Stage::load_master_configuration;
}
