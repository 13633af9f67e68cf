// The questions' names, one table.

#include "platform/question.h"

namespace {

// Indexed by the enum's value, so the order must follow Question: new_drive is 4, any_key 12.
constexpr std::array<std::string_view, 13> kNames = {
    "color_monitor", "existing_copy", "existing_drive", "existing_directory", "new_drive",
    "new_directory", "foreground", "background", "border", "accent", "colors_ok", "open_error",
    "any_key",
};

}  // namespace

std::string_view question_name(Question q) { return kNames[static_cast<std::size_t>(q)]; }

std::optional<Question> question_named(std::string_view name) {
  // Walks the named questions, not kNames, so the text "any_key" gives nothing.
  for (Question q : kNamedQuestions) {
    if (question_name(q) == name) return q;
  }
  return std::nullopt;
}
