#pragma once
// Code page 437: the glyph of every code as Unicode, and UTF-8 in and out.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The glyph of a code as a Unicode code point; codes 0 and 32 are blanks,
// codes below 32 are their PC glyphs (1 a smiling face...), 255 a no-break space.
char32_t cp437_to_unicode(std::uint8_t code);
// The code whose glyph is c, or nothing. U+0000 gives 0, U+0020 gives 32.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);
// The same for code points from U+0080 on, as a table for loops that ask it
// millions of times: the code of each code point below the table's size,
// 0 for none; code points past its end have none either.
std::span<const std::uint8_t> cp437_codes_by_code_point();

// One code point decoded from the front of UTF-8 bytes, and how many bytes it took.
struct Utf8Char {
  char32_t code_point = 0;
  std::size_t length = 0;
};
// The first code point of bytes, or nothing for bytes that are no well-formed
// UTF-8 (overlong forms, surrogates and values above U+10FFFF included).
std::optional<Utf8Char> decode_utf8(std::string_view bytes);
// The byte order mark some editors put at the start of UTF-8 text: no part
// of a file's text, and invisible in any message about it.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// The UTF-8 form of a code point (at most U+10FFFF).
std::string encode_utf8(char32_t c);
// Text of the program as the host spells it: codes 128-255 as their glyphs in
// UTF-8; codes below 128 stay the bytes they are (a host name, a log line).
std::string cp437_host_text(std::string_view cp437);
