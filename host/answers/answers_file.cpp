// The answers file: lines, names, values, and the keys each value types.

#include "host/answers/answers_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <span>

#include "host/text/cp437.h"

namespace {

constexpr char kEnter = '\r';
// The longest line the line editor takes.
constexpr std::size_t kLongestLine = 255;

// What a question's values are, and how they are typed.
enum class Kind : std::uint8_t {
  yes_no_line,  // yes or no, typed as Y or N and Enter
  yes_no_key,   // yes or no, one key Y or N
  drive_key,    // one drive letter of the question's list
  directory,    // any text the line editor can take; empty: the root
  color,        // a colour number up to the limit, a colour name, or keep
  retry_quit,   // retry (Enter) or quit (Q)
};

struct QuestionRule {
  Question question;
  Kind kind;
  std::string_view drives = {};  // drive_key: the letters taken
  int limit = 0;                 // color: the highest number taken
};

constexpr std::array<QuestionRule, 12> kRules = {{
    {Question::color_monitor, Kind::yes_no_line},
    {Question::existing_copy, Kind::yes_no_line},
    {Question::existing_drive, Kind::drive_key, "BCD"},
    {Question::existing_directory, Kind::directory},
    {Question::new_drive, Kind::drive_key, "ABCD"},
    {Question::new_directory, Kind::directory},
    {Question::foreground, Kind::color, {}, 15},
    {Question::background, Kind::color, {}, 7},
    {Question::border, Kind::color, {}, 7},
    {Question::accent, Kind::color, {}, 15},
    {Question::colors_ok, Kind::yes_no_key},
    {Question::open_error, Kind::retry_quit},
}};

// The sixteen colours' names, by number.
constexpr std::array<std::string_view, 16> kColorNames = {
    "black",     "blue",       "green",       "cyan",      "red",           "magenta",
    "brown",     "light grey", "dark grey",   "light blue", "light green",  "light cyan",
    "light red", "light magenta", "yellow",   "bright white",
};

const QuestionRule& rule_of(Question q) {
  return *std::find_if(kRules.begin(), kRules.end(), [q](const QuestionRule& r) { return r.question == q; });
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (is_blank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (is_blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Lower case, and words joined by one blank whether the file joined them by blanks or '_'.
std::string folded(std::string_view s) {
  std::string out;
  bool gap = false;
  for (char c : s) {
    if (is_blank(c) || c == '_') {
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

std::optional<bool> yes_or_no(std::string_view value) {
  const std::string v = folded(value);
  if (v == "yes" || v == "y") return true;
  if (v == "no" || v == "n") return false;
  return std::nullopt;
}

// The colour number a value names; 0 for keep, which types 0 as at the prompt.
std::optional<int> color_number(std::string_view value) {
  const std::string v = folded(value);
  if (v == "keep") return 0;
  for (std::size_t n = 0; n < kColorNames.size(); ++n) {
    if (v == kColorNames[n]) return static_cast<int>(n);
  }
  int number = 0;
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), number);
  if (v.empty() || error != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return number;
}

// The keys that make the line editor's answer exactly text: as it is where
// the editor would keep it so, in quotes where blanks at its ends or a comma
// would be lost; nothing where no typing gives it.
std::optional<std::string> typed_line(const std::string& text) {
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) < 32; })) {
    return std::nullopt;
  }
  const bool plain = text.empty() || (!is_blank(text.front()) && !is_blank(text.back()) &&
                                      text.front() != '"' && text.find(',') == std::string::npos);
  std::string keys = plain ? text : '"' + text + '"';
  if (!plain && text.find('"') != std::string::npos) return std::nullopt;
  if (keys.size() > kLongestLine) return std::nullopt;
  return keys + kEnter;
}

// Code page 437 codes of UTF-8 text; nothing when a character has none.
std::optional<std::string> cp437_of(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    const std::optional<Utf8Char> c = decode_utf8(utf8);
    if (!c) return std::nullopt;
    // A control character stays itself, for the typing check to refuse.
    const std::optional<std::uint8_t> code =
        c->code_point < 0x20 ? static_cast<std::uint8_t>(c->code_point) : unicode_to_cp437(c->code_point);
    if (!code) return std::nullopt;
    out += static_cast<char>(*code);
    utf8.remove_prefix(c->length);
  }
  return out;
}

bool is_utf8(std::string_view s) {
  while (!s.empty()) {
    const std::optional<Utf8Char> c = decode_utf8(s);
    if (!c) return false;
    s.remove_prefix(c->length);
  }
  return true;
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

std::string color_choices(int limit) {
  return "a number 0-" + std::to_string(limit) + ", a colour name of one of them (" +
         std::string(kColorNames[0]) + " ... " + std::string(kColorNames[limit]) + ") or keep";
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Of names, the one that typed is a typo of (case and the joining of words
// ignored), or "" where none is near: further than a third of its letters
// away it is no typo of it.
template <typename Names>
std::string nearest_of(std::string_view typed, const Names& names) {
  const std::string as_folded = folded(typed);
  std::string_view best;
  std::size_t best_distance = 0;
  for (const std::string_view name : names) {
    const std::size_t d = edit_distance(as_folded, name);
    if (best.empty() || d < best_distance) {
      best = name;
      best_distance = d;
    }
  }
  return best_distance <= std::max<std::size_t>(2, best.size() / 3) ? std::string(best) : std::string();
}

// The keys of a value for q, or the message that refuses it.
std::optional<std::string> keys_for(Question q, const std::string& value, std::string& error) {
  const QuestionRule& rule = rule_of(q);
  const std::string name(question_name(q));
  switch (rule.kind) {
    case Kind::yes_no_line:
    case Kind::yes_no_key: {
      const std::optional<bool> yes = yes_or_no(value);
      if (!yes) break;
      std::string keys(1, *yes ? 'Y' : 'N');
      return rule.kind == Kind::yes_no_line ? keys + kEnter : keys;
    }
    case Kind::drive_key: {
      const std::string v = folded(value);
      if (v.size() != 1 || rule.drives.find(static_cast<char>(v[0] - 'a' + 'A')) == std::string_view::npos) {
        error = name + ": " + quoted(value) + " is not one of the drives " + std::string(rule.drives);
        return std::nullopt;
      }
      return std::string(1, static_cast<char>(v[0] - 'a' + 'A'));
    }
    case Kind::directory: {
      const std::optional<std::string> text = cp437_of(value);
      if (!text) {
        error = name + ": " + quoted(value) + " has a character that code page 437 lacks";
        return std::nullopt;
      }
      std::optional<std::string> keys = typed_line(*text);
      if (!keys) {
        error = name + ": " + quoted(value) +
                " cannot be typed at the prompt (a control character, a quote with a comma or"
                " blanks at its ends, or longer than 255 characters)";
      }
      return keys;
    }
    case Kind::color: {
      const std::optional<int> n = color_number(value);
      const auto names = std::span(kColorNames).first(static_cast<std::size_t>(rule.limit) + 1);
      if (const std::string near = n ? std::string() : nearest_of(value, names); !near.empty()) {
        error = name + ": " + quoted(value) + " is not a colour name (did you mean " + quoted(near) + "?)";
        return std::nullopt;
      }
      if (!n || *n < 0 || *n > rule.limit) {
        error = name + ": " + quoted(value) + " is out of range (" + color_choices(rule.limit) + ")";
        return std::nullopt;
      }
      return std::to_string(*n) + kEnter;
    }
    case Kind::retry_quit: {
      const std::string v = folded(value);
      if (v == "retry") return std::string(1, kEnter);
      if (v == "quit") return std::string(1, 'Q');
      error = name + ": " + quoted(value) + " is not retry or quit";
      return std::nullopt;
    }
  }
  error = name + ": " + quoted(value) + " is not yes or no";
  return std::nullopt;
}

// The value after '=': trimmed, or what stands between the first and the last quote.
std::optional<std::string> value_of(std::string_view raw, std::string& error) {
  const std::string_view v = trimmed(raw);
  if (v.empty() || v.front() != '"') return std::string(v);
  if (v.size() < 2 || v.back() != '"') {
    error = "a value that opens a quote must end with one";
    return std::nullopt;
  }
  return std::string(v.substr(1, v.size() - 2));
}

// One line that holds an answer; false with error set when it is refused.
bool parse_answer_line(std::string_view line, std::size_t number, const std::vector<FileAnswer>& before,
                       FileAnswer& answer, std::string& error) {
  const std::size_t equals = line.find('=');
  const std::string_view name = trimmed(line.substr(0, equals == std::string_view::npos ? line.size() : equals));
  if (equals == std::string_view::npos || name.empty()) {
    error = "expected 'name = value'";
    return false;
  }
  const std::optional<Question> q = question_named(name);
  if (!q) {
    const std::string near = nearest_question_name(name);
    error = "unknown question " + quoted(name) + (near.empty() ? "" : " (did you mean " + quoted(near) + "?)");
    return false;
  }
  for (const FileAnswer& other : before) {
    if (other.question == *q) {
      error = quoted(name) + " is given twice (first on line " + std::to_string(other.line) + ")";
      return false;
    }
  }
  std::optional<std::string> value = value_of(line.substr(equals + 1), error);
  if (!value) return false;
  if (!is_utf8(*value)) {
    error = std::string(name) + ": the value is not UTF-8";
    return false;
  }
  std::optional<std::string> keys = keys_for(*q, *value, error);
  if (!keys) return false;
  answer = FileAnswer{*q, std::move(*value), std::move(*keys), number};
  return true;
}

}  // namespace

std::string nearest_question_name(std::string_view name) {
  std::array<std::string_view, kNamedQuestions.size()> names;
  std::transform(kNamedQuestions.begin(), kNamedQuestions.end(), names.begin(), question_name);
  return nearest_of(name, names);
}

AnswersFile parse_answers_file(std::string_view text) {
  AnswersFile file;
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  std::size_t number = 0;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(start, end - start));
    ++number;
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    FileAnswer answer;
    std::string error;
    if (!parse_answer_line(line, number, file.answers, answer, error)) {
      file.answers.clear();
      file.error = AnswersError{number, std::move(error)};
      return file;
    }
    file.answers.push_back(std::move(answer));
  }
  return file;
}
