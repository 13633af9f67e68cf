// Where each question's words stand on the screen.

#include "host/answers/question_text.h"

#include <array>
#include <string_view>

#include "host/text/cp437.h"

namespace {

// One run of cells: a row from one column to another.
struct Span {
  int row = 0;
  int first = 0;
  int last = 0;
};

struct QuestionPlace {
  Question question;
  std::array<Span, 2> spans;  // a second span of row 0 is none
};

// Inside the frame the words stand from column 6; a line entry's answer
// starts where the words end, and the colour prompts' current value and
// the confirmation's blinking block stand after them.
constexpr std::array<QuestionPlace, 12> kPlaces = {{
    {Question::color_monitor, {{{12, 1, 57}, {}}}},
    {Question::existing_copy, {{{12, 6, 69}, {}}}},
    {Question::existing_drive, {{{12, 6, 75}, {}}}},
    {Question::existing_directory, {{{12, 6, 57}, {13, 6, 75}}}},
    {Question::new_drive, {{{12, 6, 75}, {}}}},
    {Question::new_directory, {{{12, 6, 57}, {13, 6, 75}}}},
    {Question::foreground, {{{12, 6, 52}, {}}}},
    {Question::background, {{{12, 6, 52}, {}}}},
    {Question::border, {{{12, 6, 52}, {}}}},
    {Question::accent, {{{12, 6, 52}, {}}}},
    {Question::colors_ok, {{{12, 6, 59}, {}}}},
    {Question::open_error, {{{13, 1, 80}, {14, 1, 80}}}},
}};

std::string span_text(const CellGrid& screen, const Span& span) {
  std::string cells;
  for (int c = span.first; c <= span.last; ++c) cells += static_cast<char>(screen.at(span.row, c).code);
  // Code 0 shows as a blank, as code 32 does.
  for (char& c : cells) {
    if (c == '\0') c = ' ';
  }
  const std::size_t begin = cells.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return cp437_host_text(cells.substr(begin, cells.find_last_not_of(' ') - begin + 1));
}

}  // namespace

std::string question_text(const CellGrid& screen, Question q) {
  std::string text;
  for (const QuestionPlace& place : kPlaces) {
    if (place.question != q) continue;
    for (const Span& span : place.spans) {
      if (span.row == 0) continue;
      const std::string words = span_text(screen, span);
      if (words.empty()) continue;
      if (!text.empty()) text += ' ';
      text += words;
    }
  }
  return text;
}
