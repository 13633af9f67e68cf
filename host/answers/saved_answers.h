#pragma once
// The answers a run took, as an answers file (--save-answers): each answer
// under a comment with its question's words. An answer to a question asked
// again stays a comment: a file answers each question once.

#include <string>
#include <vector>

#include "host/answers/answers_keyboard.h"

std::string saved_answers_text(const std::vector<TakenAnswer>& taken);

// The file's value for an answer the dialogue took ("Y" to yes, "" to keep...).
std::string answer_value(Question q, const std::string& answer);
