// The text helpers of the dialogue: codes, blanks, upper case, numbers.

#include "runtime/text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "runtime/run_time_error.h"

std::int16_t first_code(std::string_view text) {
  if (text.empty()) raise_error(5);
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(text.front()));
}

Text char_of_code(int code) {
  if (code < 0 || code > 255) raise_error(5);
  return Text(1, static_cast<char>(static_cast<std::uint8_t>(code)));
}

Text spaces(int n) {
  if (n < 0) raise_error(5);
  return Text(static_cast<std::size_t>(n), ' ');
}

Text to_upper(std::string_view text) {
  Text upper(text);
  // Only a-z: the code page 437 letters above 127 keep their case.
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

namespace {

// The characters skipped at the start of a number and anywhere inside it.
bool is_skipped(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// The value of a digit in base 16 (0-15), or -1 for a character that is none.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the digits after "&H" or "&O" (no blanks skipped). A value above
// 32767 reads as the plain value it spells (&HFFFF is 65535): the caller's
// range check then refuses it, rather than a large number turning negative.
double read_based(std::string_view digits, int base) {
  double value = 0;
  for (char c : digits) {
    int d = digit_value(c);
    if (d < 0 || d >= base) break;
    value = value * base + d;
  }
  return value;
}

// The digits of a decimal number gathered into "[-]digits[.digits][e[-]digits]"
// with the skipped characters left out, ready for from_chars.
struct DecimalText {
  std::string chars;
  bool negative = false;
  bool has_digit = false;
};

DecimalText gather_decimal(std::string_view text, std::size_t i) {
  DecimalText out;
  auto skip = [&] {
    while (i < text.size() && is_skipped(text[i])) ++i;
  };
  skip();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    out.negative = text[i] == '-';
    ++i;
  }
  bool seen_point = false;
  for (;;) {
    skip();
    if (i >= text.size()) return out;
    char c = text[i];
    if (is_decimal_digit(c)) {
      out.chars += c;
      out.has_digit = true;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
      out.chars += '.';
    } else {
      break;
    }
    ++i;
  }
  // An exponent counts only after a mantissa with a digit ("E5" alone is no number).
  char e = text[i];
  if (!out.has_digit || !(e == 'e' || e == 'E' || e == 'd' || e == 'D')) return out;
  ++i;
  std::string exponent = "e";
  skip();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    exponent += text[i];
    ++i;
  }
  bool exponent_digit = false;
  for (;;) {
    skip();
    if (i >= text.size() || !is_decimal_digit(text[i])) break;
    exponent += text[i];
    exponent_digit = true;
    ++i;
  }
  // "1E" reads as 1: an exponent without digits adds nothing.
  if (exponent_digit) out.chars += exponent;
  return out;
}

// The power of ten of the leading digit, roughly: only its sign matters, to
// tell a number too large for a double from one too small.
long decimal_magnitude(std::string_view chars) {
  std::size_t e = chars.find('e');
  std::string_view mantissa = chars.substr(0, e);
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = chars.substr(e + 1);
    bool minus = !digits.empty() && (digits.front() == '-' || digits.front() == '+') &&
                 digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    for (char c : digits) {
      if (exponent < 100000) exponent = exponent * 10 + (c - '0');
    }
    if (minus) exponent = -exponent;
  }
  std::size_t point = mantissa.find('.');
  if (point == std::string_view::npos) point = mantissa.size();
  std::size_t lead = mantissa.find_first_of("123456789");
  if (lead == std::string_view::npos) return -1;
  long place = lead < point ? static_cast<long>(point - lead) : -static_cast<long>(lead - point) + 1;
  return place + exponent;
}

}  // namespace

double numeric_value(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_skipped(text[i])) ++i;
  if (i < text.size() && text[i] == '&') {
    std::string_view rest = text.substr(i + 1);
    if (!rest.empty() && (rest.front() == 'H' || rest.front() == 'h')) {
      return read_based(rest.substr(1), 16);
    }
    if (!rest.empty() && (rest.front() == 'O' || rest.front() == 'o')) {
      return read_based(rest.substr(1), 8);
    }
    return read_based(rest, 8);
  }
  DecimalText number = gather_decimal(text, i);
  if (!number.has_digit) return 0;
  double value = 0;
  const char* first = number.chars.data();
  const char* last = first + number.chars.size();
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // Too large reads as infinity (rounding it then overflows), too small as 0.
    value = decimal_magnitude(number.chars) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  (void)end;
  return number.negative ? -value : value;
}

std::int16_t round_to_integer(double x) {
  // nearbyint in the default rounding mode takes a half to the even neighbour.
  double r = std::nearbyint(x);
  if (!(r >= -32768.0 && r <= 32767.0)) raise_error(6);
  return static_cast<std::int16_t>(r);
}
