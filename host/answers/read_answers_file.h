#pragma once
// An answers file read from the host and checked, or why it could not be.

#include <string>

#include "host/answers/answers_file.h"

struct AnswersFileRead {
  std::vector<FileAnswer> answers;
  std::string error;  // one line: "PATH: why" or "PATH:LINE: why"; empty when the answers are good
};

// Reads and checks the file at path: a folder, a missing or unreadable file,
// one too large for an answers file, and every fault of its lines are errors.
AnswersFileRead read_answers_file(const std::string& path);
