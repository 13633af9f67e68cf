#pragma once
// The dialogue's questions by name. The dialogue tells the keyboard which
// question the next keys answer and which answer it took, so that a keyboard
// can answer by name and keep what a run answered; a keyboard that does not
// care ignores both.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

enum class Question : std::uint8_t {
  color_monitor,       // the display type: Y or N, typed
  existing_copy,       // an installed copy: Y or N, typed
  existing_drive,      // the installed copy's drive: one key, B, C or D
  existing_directory,  // the installed copy's directory, typed; empty: the root
  new_drive,           // the new copy's drive: one key, A to D
  new_directory,       // the new copy's directory, typed; empty: the root
  foreground,          // the four colour numbers, typed
  background,
  border,
  accent,
  colors_ok,           // the colours' confirmation: one key, Y or N
  open_error,          // an installed file that does not open: Q quits, another key retries
  any_key,             // a wait that any key ends ("press any key", a stop): no question
};

// The questions with a name, in the order the dialogue first asks them.
inline constexpr std::array<Question, 12> kNamedQuestions = {
    Question::color_monitor, Question::existing_copy, Question::existing_drive,
    Question::existing_directory, Question::new_drive, Question::new_directory,
    Question::foreground, Question::background, Question::border, Question::accent,
    Question::colors_ok, Question::open_error,
};

// The question's name, lower case with '_' ("color_monitor"); "any_key" for the wait.
std::string_view question_name(Question q);
// The named question called name, exactly; nothing for any other text.
std::optional<Question> question_named(std::string_view name);
