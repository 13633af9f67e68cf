// Input bytes to lines, a line to code page 437 codes.

#include "host/lines/answer_line.h"

#include <cstdint>

#include "host/text/cp437.h"

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kDel = 0x7F;
constexpr char kBackspace = 8;
// Room for kLongestAnswer characters of four UTF-8 bytes, and some escapes.
constexpr std::size_t kLineBound = 4 * kLongestAnswer + 256;

// Past an escape sequence starting at `at` (an ESC): CSI and SS3 forms
// whole, a lone ESC by itself. A cursor key pressed at a cooked line leaves one.
std::size_t skip_escape(std::string_view bytes, std::size_t at) {
  std::size_t i = at + 1;
  if (i >= bytes.size()) return i;
  if (bytes[i] == 'O') return std::min(bytes.size(), i + 2);
  if (bytes[i] != '[') return i;
  for (++i; i < bytes.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b >= 0x40 && b <= 0x7E) return i + 1;
    if (b < 0x20 || b > 0x3F) return i;  // broken: what came is dropped
  }
  return i;
}

}  // namespace

std::string answer_codes(std::string_view bytes) {
  std::string codes;
  for (std::size_t i = 0; i < bytes.size() && codes.size() < kLongestAnswer;) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b == kEsc) {
      i = skip_escape(bytes, i);
      continue;
    }
    if (b < 0x80) {
      ++i;
      if (b == 0 || b == '\r' || b == '\n') continue;
      codes += b == kDel ? kBackspace : static_cast<char>(b);
      continue;
    }
    const std::optional<Utf8Char> decoded = decode_utf8(bytes.substr(i, 4));
    if (!decoded) {
      ++i;  // no UTF-8: dropped, and the next byte starts afresh
      continue;
    }
    i += decoded->length;
    const std::optional<std::uint8_t> code = unicode_to_cp437(decoded->code_point);
    if (code && *code != 0) codes += static_cast<char>(*code);
  }
  return codes;
}

void LineBuffer::feed(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\n') {
      pending_ += c;
      partial_ = 0;
      dropping_ = false;
      continue;
    }
    if (dropping_) continue;
    if (partial_ >= kLineBound) {
      dropping_ = true;
      continue;
    }
    pending_ += c;
    ++partial_;
  }
}

std::optional<std::string> LineBuffer::take_line() {
  const std::size_t end = pending_.find('\n');
  if (end == std::string::npos) return std::nullopt;
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  return line;
}

std::optional<std::string> LineBuffer::take_rest() {
  if (pending_.empty()) return std::nullopt;
  std::string rest;
  rest.swap(pending_);
  partial_ = 0;
  dropping_ = false;
  return rest;
}
