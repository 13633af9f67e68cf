// The install log's line form: quoting, the time, one line.

#include "host/log/logfmt.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>

#include "host/text/cp437.h"

namespace {

// Builds one log line from an event: logfmt_line puts the time first, then the event and the
// pairs, and passes the event and each value, but not the keys, through logfmt_value. The time
// comes from iso_time_ms, a wrapper round format_iso_time_ms, which works on integers in the
// caller's buffer and allocates nothing. No state is kept between calls.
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
    // The step is a whole character: a continuation byte decoded by itself would fail and force
    // quotes on good text.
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
    // Only bytes below 128 get here, so one without a named escape is a control byte (27 becomes
    // \x1b) or plain ASCII, kept as it is.
    if (!named) out += is_control(b) ? hex_escape(b) : std::string(1, value[at]);
    ++at;
  }
  out += '"';
  return out;
}

namespace {

// Rounds down where C++ division cuts toward zero: -1 by 1000 gives -1, not 0, so a time before
// 1970 falls in the right second and day.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// Writes value as width decimal digits, leading zeros.
char* put_digits(char* out, std::int64_t value, int width) {
  // Filled from the right. The value must not be negative, and digits beyond width are dropped.
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + width;
}

}  // namespace

std::size_t format_iso_time_ms(std::int64_t ms, char* out) {
  const std::int64_t seconds = floor_div(ms, 1000);
  const std::int64_t millis = ms - seconds * 1000;  // 0-999, also before 1970
  const std::int64_t days = floor_div(seconds, 86400);
  const std::int64_t of_day = seconds - days * 86400;
  // The civil date of a day count, in 400-year eras from 0000-03-01.
  const std::int64_t z = days + 719468;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t day_of_era = z - era * 146097;
  // Leap days are taken out before the division by 365; the last term keeps day 146096, the era's
  // last, in year 399 instead of 400.
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Years run from March, so the leap day comes last and one formula fits all month lengths. Day 0
  // of the epoch has day_of_year 306, so mp is 10, day 1, month 1, and the year goes from 1969 to
  // 1970.
  const std::int64_t mp = (5 * day_of_year + 2) / 153;
  const std::int64_t day = day_of_year - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  char* p = put_digits(out, year, 4);
  *p++ = '-';
  p = put_digits(p, month, 2);
  *p++ = '-';
  p = put_digits(p, day, 2);
  *p++ = 'T';
  p = put_digits(p, of_day / 3600, 2);
  *p++ = ':';
  p = put_digits(p, of_day / 60 % 60, 2);
  *p++ = ':';
  p = put_digits(p, of_day % 60, 2);
  *p++ = '.';
  p = put_digits(p, millis, 3);
  *p++ = 'Z';
  return static_cast<std::size_t>(p - out);
}

std::string iso_time_ms(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  char text[kIsoTimeLength];
  const std::int64_t ms = floor<milliseconds>(when).time_since_epoch().count();
  // The buffer has no terminating zero, so the string takes its length from the returned count.
  return std::string(text, format_iso_time_ms(ms, text));
}

std::string logfmt_line(std::chrono::system_clock::time_point when, std::string_view event,
                        const std::vector<LogPair>& pairs) {
  std::string line = "time=" + iso_time_ms(when) + " event=" + logfmt_value(event);
  for (const auto& [key, value] : pairs) {
    line += ' ';
    // Keys are written as they come, so they must hold no blank, '=' or line end.
    line += key;
    line += '=';
    line += logfmt_value(value);
  }
  // Line ends inside values are escaped, so this LF is the only one, and InstallLog::release can
  // split held lines at it.
  line += '\n';
  return line;
}
