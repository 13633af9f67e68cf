#pragma once
// A question's text as the screen shows it while the dialogue waits for its answer.

#include <string>

#include "platform/cell_grid.h"
#include "platform/question.h"

// The cells where q's words stand (its prompt row, and the help or second
// row where it has one), each row trimmed, joined by a blank; UTF-8. Empty
// for any_key, and where the screen shows no words there.
std::string question_text(const CellGrid& screen, Question q);
