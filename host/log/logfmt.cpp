// The install log's line form: quoting, the time, one line.

#include "host/log/logfmt.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>

#include "host/text/cp437.h"

namespace {

constexpr std::uint8_t kDelete = 127;

// The escapes that have a letter of their own; every other byte that needs
// one becomes \xNN.
struct Escape {
  char byte;
  std::string_view text;
};
constexpr std::array kEscapes{
    Escape{'"', "\\\""}, Escape{'\\', "\\\\"}, Escape{'\n', "\\n"},
    Escape{'\r', "\\r"}, Escape{'\t', "\\t"},
};

bool is_control(std::uint8_t b) { return b < 32 || b == kDelete; }

std::string hex_escape(std::uint8_t b) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  return std::string("\\x") + kDigits[b >> 4] + kDigits[b & 15];
}

// True when the value cannot stand bare.
bool needs_quotes(std::string_view value) {
  if (value.empty()) return true;
  for (std::size_t at = 0; at < value.size();) {
    const auto b = static_cast<std::uint8_t>(value[at]);
    if (b == ' ' || b == '=' || b == '"' || is_control(b)) return true;
    if (b < 128) {
      ++at;
      continue;
    }
    const std::optional<Utf8Char> c = decode_utf8(value.substr(at));
    if (!c) return true;
    at += c->length;
  }
  return false;
}

}  // namespace

std::string logfmt_value(std::string_view value) {
  if (!needs_quotes(value)) return std::string(value);
  std::string out = "\"";
  for (std::size_t at = 0; at < value.size();) {
    const auto b = static_cast<std::uint8_t>(value[at]);
    if (b >= 128) {
      // Well-formed UTF-8 stays as it is; a stray byte is shown by its number.
      const std::optional<Utf8Char> c = decode_utf8(value.substr(at));
      if (c) {
        out += value.substr(at, c->length);
        at += c->length;
      } else {
        out += hex_escape(b);
        ++at;
      }
      continue;
    }
    bool named = false;
    for (const Escape& e : kEscapes) {
      if (e.byte == value[at]) {
        out += e.text;
        named = true;
        break;
      }
    }
    if (!named) out += is_control(b) ? hex_escape(b) : std::string(1, value[at]);
    ++at;
  }
  out += '"';
  return out;
}

std::string iso_time_ms(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto ms = floor<milliseconds>(when);
  const auto whole = floor<std::chrono::seconds>(ms);
  const std::time_t seconds = system_clock::to_time_t(whole);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  std::array<char, 32> text{};
  const std::size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &utc);
  const auto millis = static_cast<int>((ms - whole).count());  // 0-999, also before 1970
  std::array<char, 8> fraction{};
  std::snprintf(fraction.data(), fraction.size(), ".%03dZ", millis);
  return std::string(text.data(), n) + fraction.data();
}

std::string logfmt_line(std::chrono::system_clock::time_point when, std::string_view event,
                        const std::vector<LogPair>& pairs) {
  std::string line = "time=" + iso_time_ms(when) + " event=" + logfmt_value(event);
  for (const auto& [key, value] : pairs) {
    line += ' ';
    line += key;
    line += '=';
    line += logfmt_value(value);
  }
  line += '\n';
  return line;
}
