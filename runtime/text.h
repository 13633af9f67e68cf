#pragma once
// Texts (code page 437 byte strings, NUL allowed) and the text helpers.

#include <cstdint>
#include <string>
#include <string_view>

using Text = std::string;

constexpr std::size_t kMaxTextLength = 32767;

// Code 0-255 of the first byte; error 5 for the empty text.
std::int16_t first_code(std::string_view text);
// The one-byte text of code; error 5 outside 0-255.
Text char_of_code(int code);
// n blanks; error 5 for a negative n.
Text spaces(int n);
// a-z become A-Z; every other byte stays.
Text to_upper(std::string_view text);
// The number at the start of the text (blanks inside skipped, E/D exponents,
// &H hexadecimal, &O or & octal); 0 when the text does not start with one.
double numeric_value(std::string_view text);
// Nearest integer, halves to even; error 6 outside -32768..32767.
std::int16_t round_to_integer(double x);
