// The code page 437 table and the UTF-8 helpers.

#include "host/text/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Cp437, KnownGlyphs) {
  struct Case {
    std::uint8_t code;
    char32_t glyph;
  };
  const Case cases[] = {{0, U' '},         {1, U'\u263A'},   {31, U'\u25BC'},  {32, U' '},
                        {65, U'A'},        {127, U'\u2302'}, {128, U'\u00C7'}, {176, U'\u2591'},
                        {179, U'\u2502'},  {201, U'\u2554'}, {205, U'\u2550'}, {219, U'\u2588'},
                        {220, U'\u2584'},  {223, U'\u2580'}, {224, U'\u03B1'}, {254, U'\u25A0'},
                        {255, U'\u00A0'}};
  for (const Case& c : cases) EXPECT_EQ(cp437_to_unicode(c.code), c.glyph) << int(c.code);
}

// Code 0 is left out because it shows the same blank as 32, and the way back can give only one of
// them. Code 255 can stay in, as its no-break space is a different character.
TEST(Cp437, EveryCodeComesBackFromItsGlyph) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = cp437_to_unicode(static_cast<std::uint8_t>(code));
    EXPECT_EQ(unicode_to_cp437(glyph), code) << code;
    EXPECT_TRUE(seen.insert(glyph).second) << "glyph of " << code << " repeats";
  }
  // U+0000 gives code 0 although code 0 is drawn as a blank, while U+0001 gives nothing because
  // the glyph of code 1 is U+263A.
  EXPECT_EQ(unicode_to_cp437(0), 0);
  EXPECT_EQ(unicode_to_cp437(U'\u20AC'), std::nullopt) << "the euro sign has no code";
  EXPECT_EQ(unicode_to_cp437(U'\u0001'), std::nullopt);
}

TEST(Utf8, DecodeAndEncode) {
  struct Case {
    std::string_view bytes;
    std::optional<char32_t> want;
    std::size_t length;
  };
  // The rows without a value are, in order: empty input, a lone continuation byte, a cut sequence,
  // two overlong forms, a surrogate, a value above U+10FFFF, a byte UTF-8 does not use, and a lead
  // byte followed by a plain character.
  const Case cases[] = {
      {"A", U'A', 1},          {"\xC3\xA9x", U'\u00E9', 2}, {"\xE2\x96\x91", U'\u2591', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4}, {"", std::nullopt, 0},
      {"\x80", std::nullopt, 0}, {"\xC3", std::nullopt, 0}, {"\xC0\x80", std::nullopt, 0},
      {"\xE0\x80\x80", std::nullopt, 0}, {"\xED\xA0\x80", std::nullopt, 0},
      {"\xF4\x90\x80\x80", std::nullopt, 0}, {"\xFF", std::nullopt, 0}, {"\xC3(", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    std::optional<Utf8Char> got = decode_utf8(c.bytes);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << testing::PrintToString(c.bytes);
    if (!got) continue;
    EXPECT_EQ(got->code_point, *c.want);
    EXPECT_EQ(got->length, c.length);
    // Only the bytes the decoder consumed must come back: the first two of "\xC3\xA9x", without
    // the x.
    EXPECT_EQ(encode_utf8(*c.want), c.bytes.substr(0, c.length));
  }
}

}  // namespace
