// Writing the answers a run took.

#include "host/answers/saved_answers.h"

#include <array>
#include <string_view>

#include "host/text/cp437.h"

namespace {

constexpr std::array<std::string_view, 16> kColorNames = {
    "black",     "blue",          "green",  "cyan",        "red",        "magenta",
    "brown",     "light_grey",    "dark_grey", "light_blue", "light_green", "light_cyan",
    "light_red", "light_magenta", "yellow", "bright_white",
};

bool is_color(Question q) {
  return q == Question::foreground || q == Question::background || q == Question::border ||
         q == Question::accent;
}

// A value the file reads back as it is: quoted where blanks at its ends or a
// quote at its start would be lost.
std::string file_value(const std::string& value) {
  const bool plain = !value.empty() && value.front() != ' ' && value.back() != ' ' &&
                     value.front() != '\t' && value.back() != '\t' && value.front() != '"';
  return plain ? value : '"' + value + '"';
}

}  // namespace

std::string answer_value(Question q, const std::string& answer) {
  if (q == Question::open_error) return answer == "Q" ? "quit" : "retry";
  if (q == Question::color_monitor || q == Question::existing_copy || q == Question::colors_ok) {
    return answer == "Y" ? "yes" : "no";
  }
  if (is_color(q)) {
    if (answer.empty()) return "keep";
    const int n = std::stoi(answer);
    return n >= 0 && n < static_cast<int>(kColorNames.size()) ? std::string(kColorNames[n]) : answer;
  }
  if (q == Question::existing_directory || q == Question::new_directory) {
    return file_value(cp437_host_text(answer));
  }
  return answer;
}

std::string saved_answers_text(const std::vector<TakenAnswer>& taken) {
  std::string out = "# vezovoda answers: the answers of one run, by question\n";
  for (const TakenAnswer& t : taken) {
    out += '\n';
    const std::string line = std::string(question_name(t.question)) + " = " + answer_value(t.question, t.answer);
    const std::string words = t.question_text.empty() ? std::string(question_name(t.question)) : t.question_text;
    if (t.first_asking) {
      out += "# " + words + "\n" + line + "\n";
    } else {
      // A file answers a question once: its later askings need the terminal or --keys.
      out += "# asked again: " + words + "\n# " + line + "\n";
    }
  }
  return out;
}
