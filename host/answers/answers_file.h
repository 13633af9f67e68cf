#pragma once
// Answers files: the dialogue's answers by question name, checked whole
// before the run starts.
//
//   # a comment line; blank lines are skipped
//   name = value
//
// One answer a line. The name is one of the question names, exactly
// (color_monitor, existing_copy, ...). The value is trimmed; "..." keeps
// blanks (the value is everything between the first and the last quote).
// Values are UTF-8 (a byte order mark at the start is skipped); names of answers (yes, no, keep, colour names, retry,
// quit) in any case, y and n for yes and no.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/question.h"

// One answer of the file.
struct FileAnswer {
  Question question = Question::any_key;
  std::string value;  // as the file gives it, trimmed and unquoted (UTF-8)
  std::string keys;   // the character codes a user types for it (code page 437), Enter included
  std::size_t line = 0;
};

// The first fault of a file: its line and what is wrong there.
struct AnswersError {
  std::size_t line = 0;
  std::string message;
};

struct AnswersFile {
  std::vector<FileAnswer> answers;     // in the file's order
  std::optional<AnswersError> error;   // set: the file is refused, answers is empty
};

// Parses and checks a whole file; the first fault refuses it.
AnswersFile parse_answers_file(std::string_view text);

// The known question name nearest to a mistyped one, or "" when none is near.
std::string nearest_question_name(std::string_view name);
