// Colour selection: the monochrome shortcut, the four colour prompts with the
// panel and the sample lines in view, and the confirmation.

#include <cmath>
#include <string>
#include <string_view>

#include "runtime/line_editor.h"
#include "runtime/run_time_error.h"
#include "screen/color_panel.h"
#include "screen/framed_screen.h"
#include "setup/color_entry.h"
#include "setup/dialogue.h"
#include "setup/stages.h"

std::optional<std::int16_t> parse_color_entry(std::string_view text) {
  // A number too large for the reader, or one that rounds outside the 16-bit
  // range, has no value: the prompt refuses it instead of stopping the program.
  try {
    const double value = numeric_value(text);
    if (!std::isfinite(value)) return std::nullopt;
    return round_to_integer(value);
  } catch (const RunTimeError&) {
    return std::nullopt;
  }
}

namespace {

// What one colour prompt asks and where its answer goes.
struct ColorPrompt {
  Question question;                // the question it answers
  std::string_view label;           // 33 characters: columns 20-52
  std::int16_t ConfigRecord::*field;  // the colour it sets
  std::int16_t upper_limit;         // highest value taken; the lowest is 0
  Stage self;                       // shown again after an entry out of range
  Stage next;                       // after an entry taken
};

constexpr ColorPrompt kForeground{Question::foreground, "Select foreground color (0-15)...", &ConfigRecord::fg_color,
                                  15, Stage::ask_foreground_color, Stage::ask_background_color};
constexpr ColorPrompt kBackground{Question::background, "Select background color (0-7)... ", &ConfigRecord::bg_color,
                                  7, Stage::ask_background_color, Stage::ask_border_color};
constexpr ColorPrompt kBorder{Question::border, "Select border color (0 - 7)..... ", &ConfigRecord::border_color, 7,
                              Stage::ask_border_color, Stage::ask_accent_color};
constexpr ColorPrompt kAccent{Question::accent, "Select accent color (0 - 15).... ", &ConfigRecord::accent_color, 15,
                              Stage::ask_accent_color, Stage::confirm_colors};

constexpr int kLabelColumn = 20;
constexpr int kEntryColumn = 54;

// Foreground, background and border as chosen so far, in one step.
void set_chosen_colors(const SetupState& s, Runtime& rt) {
  set_colors(rt.console, s.record.fg_color, s.record.bg_color, s.record.border_color);
}

// Label, current value, entry and its handling; true when the entry was
// taken (a value in range, or 0 keeping the current one).
bool run_color_prompt(SetupState& s, Runtime& rt, const ColorPrompt& prompt) {
  std::int16_t& field = s.record.*prompt.field;
  set_cursor(rt.console, kMessageRow, kLabelColumn);
  print_text(rt.console, prompt.label, LineEnd::no);
  // The sign position lands in column 53, the digits from column 54.
  print_integer(rt.console, field, LineEnd::yes);
  set_cursor(rt.console, kMessageRow, kEntryColumn);
  s.color_entry = enter_answer(rt, prompt.question, "");
  const std::optional<std::int16_t> value = parse_color_entry(s.color_entry);
  if (value) s.entry_value = *value;
  set_cursor(rt.console, kMessageRow, kEntryColumn);
  if (value == 0) {
    // 0, or a text without a number, keeps the field. Printed from column 54,
    // the value's digits now start in column 55.
    print_integer(rt.console, field, LineEnd::yes);
    answer_taken(rt, prompt.question, Text());
    return true;
  }
  // Only columns 54-57 are blanked; the tail of a longer entry stays.
  print_text(rt.console, "    ", LineEnd::yes);
  if (!value || *value < 0 || *value > prompt.upper_limit) {
    beep(rt.console);
    return false;
  }
  field = *value;
  answer_taken(rt, prompt.question, Text(std::to_string(*value)));
  return true;
}

// Border, accent: a fresh screen in the colours chosen so far, with the panel.
void redraw_with_panel(SetupState& s, Runtime& rt, int blanks) {
  set_chosen_colors(s, rt);
  clear_screen(rt.console);
  draw_framed_screen(frame_colors(s), rt);
  draw_color_panel(frame_colors(s), rt);
  set_chosen_colors(s, rt);
  set_cursor(rt.console, kMessageRow, kLabelColumn);
  print_text(rt.console, spaces(blanks), LineEnd::yes);
}

}  // namespace

// Monochrome: the fixed colours and the transfer; colour: the defaults and the prompts.
Stage start_color_selection(SetupState& s, Runtime& rt) {
  // No path that leads here has a trap armed, and none is armed again.
  disarm_error_trap(rt.trap);
  clear_message_line(s, rt);
  if (s.record.monitor_answer != "Y") {
    // Monochrome: fixed colours, nothing drawn, no console colour changed.
    s.record.fg_color = 7;
    s.record.bg_color = 0;
    s.record.border_color = 0;
    s.record.accent_color = 15;
    return Stage::transfer_and_complete;
  }
  // An installed copy's colours are not offered: the dialogue starts afresh.
  s.record.fg_color = 14;
  s.record.bg_color = 1;
  s.record.border_color = 1;
  s.record.accent_color = 15;
  return Stage::ask_foreground_color;
}

// The foreground prompt with the panel drawn afresh.
Stage ask_foreground_color(SetupState& s, Runtime& rt) {
  set_chosen_colors(s, rt);
  // Also restores the panel's row for colour 7, which stands on row 12.
  draw_color_panel(frame_colors(s), rt);
  set_chosen_colors(s, rt);
  if (run_color_prompt(s, rt, kForeground)) return kForeground.next;
  clear_message_line(s, rt);
  return kForeground.self;
}

// The background prompt, after repainting the foreground sample words.
Stage ask_background_color(SetupState& s, Runtime& rt) {
  // Repaints only the words of the foreground sample in the chosen foreground;
  // the rest of the screen keeps the colours it was drawn in.
  set_cursor(rt.console, 16, 27);
  set_chosen_colors(s, rt);
  print_text(rt.console, "This is the foreground color.", LineEnd::no);
  set_cursor(rt.console, kMessageRow, kLabelColumn);
  print_text(rt.console, spaces(38), LineEnd::yes);
  return run_color_prompt(s, rt, kBackground) ? kBackground.next : kBackground.self;
}

// The border prompt on a fresh screen in the colours chosen so far.
Stage ask_border_color(SetupState& s, Runtime& rt) {
  redraw_with_panel(s, rt, 36);
  return run_color_prompt(s, rt, kBorder) ? kBorder.next : kBorder.self;
}

// The accent prompt on a fresh screen in the colours chosen so far.
Stage ask_accent_color(SetupState& s, Runtime& rt) {
  redraw_with_panel(s, rt, 36);
  return run_color_prompt(s, rt, kAccent) ? kAccent.next : kAccent.self;
}

// Shows the chosen colours with a blinking block and takes Y, N or another key.
Stage confirm_colors(SetupState& s, Runtime& rt) {
  set_chosen_colors(s, rt);
  clear_screen(rt.console);
  draw_framed_screen(frame_colors(s), rt);
  set_chosen_colors(s, rt);
  set_cursor(rt.console, kMessageRow, kLabelColumn);
  print_text(rt.console, "Are the selected colors okay?.....(Y/N) ", LineEnd::no);
  // The block in column 60 blinks in the chosen foreground; later text does not.
  set_colors(rt.console, s.record.fg_color + 16, std::nullopt, std::nullopt);
  print_text(rt.console, "\xDB", LineEnd::yes);
  set_colors(rt.console, s.record.fg_color, std::nullopt, std::nullopt);
  wait_for_key(rt, s.pressed_key, Question::colors_ok);
  upcase_answer(s.pressed_key);
  if (s.pressed_key == "Y" || s.pressed_key == "N") {
    answer_taken(rt, Question::colors_ok, s.pressed_key);
  }
  if (s.pressed_key == "Y") return Stage::transfer_and_complete;
  if (s.pressed_key == "N") {
    // The foreground prompt draws the panel over this fresh frame.
    draw_framed_screen(frame_colors(s), rt);
    return Stage::ask_foreground_color;
  }
  return Stage::confirm_colors;
}
