// Text from outside with its control characters written out.

#include "host/text/shown_text.h"

#include <cstdint>
#include <optional>

#include "host/text/cp437.h"

namespace {

// Writes exactly two lowercase digits, high half first: 0x1B becomes \x1b.
void append_hex(std::string& out, std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

}  // namespace

// Works from the front of text and drops at least one byte per pass, so the loop ends; empty text
// gives an empty string.
std::string shown_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<std::uint8_t>(text.front());
    if (byte < 0x80) {
      switch (byte) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (byte < 0x20 || byte == 0x7F) {
            append_hex(out, byte);
          } else {
            out += static_cast<char>(byte);
          }
      }
      text.remove_prefix(1);
      continue;
    }
    const std::optional<Utf8Char> c = decode_utf8(text);
    if (!c) {
      // Only the lead byte is dropped, so decoding resumes at the very next one: C3 41 gives \xc3
      // and then A.
      append_hex(out, byte);
      text.remove_prefix(1);
      continue;
    }
    // A C1 control is as able as ESC to start a terminal's sequence.
    if (c->code_point >= 0x80 && c->code_point <= 0x9F) {
      // Escapes the encoded bytes, not the code point: U+009B gives \xc2\x9b.
      for (std::size_t i = 0; i < c->length; ++i) append_hex(out, static_cast<std::uint8_t>(text[i]));
    } else {
      out += text.substr(0, c->length);
    }
    text.remove_prefix(c->length);
  }
  return out;
}
