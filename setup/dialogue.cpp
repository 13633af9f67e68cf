// The idioms every stage shares, and the default colour schemes.

#include "setup/dialogue.h"

#include <array>

#include "runtime/line_editor.h"

void wait_for_key(Runtime& rt, Text& field, Question question) {
  tell_question(rt.console, question);
  // One key at a time, as read_key would give it: the keys read_key ignores
  // (Page Up and the like) do not end the wait.
  do {
    field = key_text(take_key(rt.console));
  } while (field.empty());
  rt.log.record("answer", {LogField{"key", field, LogText::key}});
}

Text enter_answer(Runtime& rt, Question question, std::string_view prompt) {
  tell_question(rt.console, question);
  Text answer = enter_line(rt.console, prompt);
  rt.log.record("answer", {LogField{"text", answer, LogText::cp437}});
  return answer;
}

void answer_taken(Runtime& rt, Question question, const Text& answer) {
  tell_answer_taken(rt.console, question, answer);
}

void upcase_answer(Text& field) {
  if (field.empty()) return;
  const auto code = static_cast<std::uint8_t>(field[0]);
  // Not a case change: any first code above 'Z' moves down 32 and the rest of
  // the answer is dropped, so "yes" becomes "Y" and "[" becomes ";".
  if (code > 90) field = Text(1, static_cast<char>(code - 32));
}

void clear_message_line(SetupState& s, Runtime& rt) {
  set_cursor(rt.console, kMessageRow, 6);
  print_text(rt.console, s.blank_line, LineEnd::yes);
}

namespace {

// The five scheme fields of one display type.
struct Scheme {
  std::int16_t background;
  std::int16_t middle;
  std::int16_t outer;
  std::int16_t text;
  std::int16_t exit;
};

// Index 0: colour monitor (display_type 1); index 1: monochrome (display_type 2).
constexpr std::array<Scheme, 2> kSchemes{
    Scheme{.background = 1, .middle = 3, .outer = 4, .text = 14, .exit = 15},
    Scheme{.background = 0, .middle = 7, .outer = 7, .text = 7, .exit = 15},
};

}  // namespace

void apply_default_scheme(SetupState& s) {
  const Scheme& scheme = kSchemes[s.display_type == 1 ? 0 : 1];
  s.scheme_background = scheme.background;
  s.frame_middle_color = scheme.middle;
  s.frame_outer_color = scheme.outer;
  s.scheme_text_color = scheme.text;
  s.frame_exit_color = scheme.exit;
}

Text color_monitor_flag(const SetupState& s) { return Text(1, s.display_type == 1 ? 'Y' : 'N'); }

FrameColors frame_colors(const SetupState& s) {
  return FrameColors{s.frame_outer_color, s.frame_middle_color, s.scheme_text_color, s.frame_exit_color,
                     s.record.fg_color, s.record.bg_color, s.record.border_color, s.record.accent_color};
}
