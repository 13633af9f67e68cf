#pragma once
// Reads install log text back into events: a strict logfmt reader, so that
// a line the log writes wrongly fails the test that reads it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace log_test {

struct LogLine {
  std::string time;   // the value of the first field, time=
  std::string event;  // the value of the second, event=
  std::vector<std::pair<std::string, std::string>> fields;  // the rest, in order, values unescaped

  // The value of key; nothing when the line has no such field.
  std::optional<std::string> get(std::string_view key) const {
    for (const auto& [k, v] : fields) {
      if (k == key) return v;
    }
    return std::nullopt;
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : fields) out.push_back(k);
    return out;
  }
};

// One line without its LF; nothing when it is no well-formed log line.
inline std::optional<LogLine> read_log_line(std::string_view line) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t equals = line.find('=', at);
    if (equals == std::string_view::npos || equals == at) return std::nullopt;
    std::string key(line.substr(at, equals - at));
    for (char c : key) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
      if (!ok) return std::nullopt;
    }
    at = equals + 1;
    std::string value;
    if (at < line.size() && line[at] == '"') {
      ++at;
      for (;;) {
        if (at >= line.size()) return std::nullopt;  // no closing quote
        const char c = line[at++];
        if (c == '"') break;
        if (c != '\\') {
          value += c;
          continue;
        }
        if (at >= line.size()) return std::nullopt;
        const char e = line[at++];
        if (e == 'n') value += '\n';
        else if (e == 'r') value += '\r';
        else if (e == 't') value += '\t';
        else if (e == '"' || e == '\\') value += e;
        else if (e == 'x' && at + 2 <= line.size()) {
          value += static_cast<char>(std::stoi(std::string(line.substr(at, 2)), nullptr, 16));
          at += 2;
        } else {
          return std::nullopt;
        }
      }
      if (at < line.size() && line[at] != ' ') return std::nullopt;
    } else {
      const std::size_t end = std::min(line.find(' ', at), line.size());
      value = std::string(line.substr(at, end - at));
      // A bare value never holds what would need quotes.
      if (value.empty() || value.find_first_of("=\"") != std::string::npos) return std::nullopt;
      at = end;
    }
    pairs.emplace_back(std::move(key), std::move(value));
    if (at < line.size()) ++at;  // the blank between pairs
  }
  if (pairs.size() < 2 || pairs[0].first != "time" || pairs[1].first != "event") return std::nullopt;
  LogLine out{pairs[0].second, pairs[1].second, {pairs.begin() + 2, pairs.end()}};
  return out;
}

// Every line of a log; a line that does not read, or text after the last
// LF, is reported in error (empty when all is well).
inline std::vector<LogLine> read_log(std::string_view text, std::string& error) {
  std::vector<LogLine> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) {
      error = "an unfinished last line: " + std::string(text.substr(at));
      return out;
    }
    const std::string_view line = text.substr(at, lf - at);
    std::optional<LogLine> read = read_log_line(line);
    if (!read) {
      error = "not a log line: " + std::string(line);
      return out;
    }
    out.push_back(std::move(*read));
    at = lf + 1;
  }
  return out;
}

// The events' names in order.
inline std::vector<std::string> event_names(const std::vector<LogLine>& lines) {
  std::vector<std::string> out;
  for (const LogLine& l : lines) out.push_back(l.event);
  return out;
}

// True for an ISO 8601 UTC time with milliseconds: 2026-12-24T12:40:22.123Z.
inline bool is_iso_time_ms(std::string_view t) {
  constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:dd.dddZ";
  if (t.size() != kForm.size()) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (kForm[i] == 'd' ? (t[i] < '0' || t[i] > '9') : t[i] != kForm[i]) return false;
  }
  return true;
}

}  // namespace log_test
