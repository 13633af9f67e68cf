#include "host/terminal/glyphs.h"

#include <gtest/gtest.h>

namespace {

TEST(FallbackGlyph, BoxesFromTheLineDrawingSetTheRestAscii) {
  struct Case {
    std::uint8_t code;
    FallbackGlyph want;
  };
  // With the flag true, the letter names a glyph of the terminal's alternate character set and
  // would show as a plain letter outside it. Double and single lines share letters: 205 and 196
  // both give q.
  const Case cases[] = {
      {'A', {'A', false}},   {' ', {' ', false}},   {0, {' ', false}},     {255, {' ', false}},
      {201, {'l', true}},    // double top-left corner
      {187, {'k', true}},    {200, {'m', true}},    {188, {'j', true}},
      {205, {'q', true}},    // double horizontal
      {186, {'x', true}},    {196, {'q', true}},    {179, {'x', true}},
      {197, {'n', true}},    {204, {'t', true}},    {185, {'u', true}},
      {219, {'0', true}},    // full block
      {176, {'a', true}},    {177, {'a', true}},    {178, {'a', true}},
      {130, {'e', false}},   // e acute
      {248, {'f', true}},    // degree sign
  };
  for (const Case& c : cases) EXPECT_EQ(fallback_glyph(c.code), c.want) << "code " << int(c.code);
}

TEST(FallbackGlyph, EveryCodeIsPrintable) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) {
    const FallbackGlyph g = fallback_glyph(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(g.ch >= 32 && g.ch < 127) << "code " << code;
    const char a = ascii_glyph(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(a >= 32 && a < 127) << "code " << code;
  }
}

TEST(AsciiGlyph, LinesAndCornersInPlainAscii) {
  EXPECT_EQ(ascii_glyph(205), '-');
  EXPECT_EQ(ascii_glyph(186), '|');
  EXPECT_EQ(ascii_glyph(201), '+');
  EXPECT_EQ(ascii_glyph(219), '#');
  EXPECT_EQ(ascii_glyph('x'), 'x');
}

}  // namespace
