#pragma once
// How code page 437 glyphs are drawn where the terminal cannot show Unicode.
// Under a UTF-8 locale every glyph is its Unicode character (host/text/cp437.h).

#include <cstdint>

// A stand-in for one glyph: a printable ASCII character, or a letter of the
// VT100 line-drawing set (the terminal's alternate character set).
struct FallbackGlyph {
  char ch = ' ';
  bool line_drawing = false;  // ch is a line-drawing letter ('q' horizontal line...)
  friend bool operator==(const FallbackGlyph&, const FallbackGlyph&) = default;
};

// The stand-in for a code: boxes, shades and blocks from the line-drawing
// set, everything else as the nearest plain ASCII character.
FallbackGlyph fallback_glyph(std::uint8_t code);

// The same in plain ASCII only, for text written outside the screen library.
char ascii_glyph(std::uint8_t code);
