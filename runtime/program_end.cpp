// The program's ends: the normal end, the untrapped-error stop and the
// rest of the break stop.

#include <optional>
#include <string>
#include <vector>

#include "runtime/error_trap.h"
#include "runtime/exit_status.h"
#include "runtime/run_time_error.h"
#include "runtime/runtime.h"
#include "runtime/stop_text.h"

namespace {

constexpr int kStopPauseMs = 500;

// The marker comes back as the program found it: visible, underline.
void restore_cursor(Console& console) {
  show_cursor(console, CursorShape::underline);
  present(console);
}

// Steps shared by both stops once their first text stands: close the files,
// "Hit any key to return to system", pause, empty the keyboard, one key.
int finish_stop(Runtime& rt, int status) {
  Console& console = rt.console;
  // The stop must finish whatever a close reports; close_all_files keeps going.
  try {
    close_all_files(rt.channels);
  } catch (const RunTimeError&) {
  }
  stop_line_end(console);
  print_stop_text(console, "Hit any key to return to system");
  present(console);
  rt.clock.pause_ms(kStopPauseMs);
  console.keyboard.flush();
  tell_question(console, Question::any_key);
  // The stop's status is settled before its key: a response file that has
  // no key left for it still ends with that status.
  try {
    wait_key(console);
  } catch (const KeyboardClosed&) {
  }
  stop_line_end(console);
  restore_cursor(console);
  return status;
}

}  // namespace

int end_program(Runtime& rt) {
  // Each channel is closed here so that a failing close (a full disk taking
  // the last buffer) is reported, not lost: the program then ends in the
  // untrapped-error stop instead of claiming success.
  std::optional<RunTimeError> failure;
  for (int channel = 1; channel < static_cast<int>(rt.channels.channels.size()); ++channel) {
    if (!rt.channels.channels[channel].open) continue;
    try {
      close_file(rt.channels, channel);
    } catch (const RunTimeError& error) {
      if (!failure) failure = error;
    }
  }
  if (failure) return untrapped_error_stop(rt, failure->number, "end_program", failure->place);
  restore_cursor(rt.console);
  return kExitNormal;
}

void log_error(Runtime& rt, int number, std::string_view where, ErrorTaker taker, std::string_view place) {
  std::vector<LogField> fields{
      number_field("number", number),
      LogField{"message", std::string(error_message(number)), LogText::host},
      LogField{"where", std::string(where), LogText::host},
  };
  if (!place.empty()) fields.push_back(LogField{"place", std::string(place), LogText::cp437});
  fields.push_back(LogField{"taken_by", taker == ErrorTaker::trap ? "trap" : "stop", LogText::host});
  rt.log.record("error", fields);
}

int untrapped_error_stop(Runtime& rt, int number, std::string_view where, std::string_view place) {
  log_error(rt, number, where, ErrorTaker::stop, place);
  rt.stopped_by = RunTimeError{number, place.empty() ? "in " + std::string(where) : std::string(place)};
  Console& console = rt.console;
  hide_cursor(console);
  stop_line_end(console);
  print_stop_text(console, error_message(number));
  print_stop_text(console, " ");
  print_stop_text(console, rt.stopped_by.place);
  stop_line_end(console);
  return finish_stop(rt, run_time_error_status(number));
}

int finish_break_stop(Runtime& rt) { return finish_stop(rt, kExitBreak); }
