#include "host/terminal/glyphs.h"

#include <array>
#include <string_view>

namespace {

// Sixteen codes per row: the stand-in characters, and a mask with 'L' where
// the character is a line-drawing letter rather than ASCII.
struct GlyphRow {
  std::string_view chars;
  std::string_view mask;
};

constexpr std::array<GlyphRow, 16> kFallbackRows = {{
    // 0-15: blank, faces, card suits, bullets, circles, signs, notes, sun
    {" oo*`**~0o0**dd*", "....L..LL.L....."},
    // 16-31: pointers, arrows, marks, right angle, triangles
    {"+,|!PS_|-.+,m--.", "LL......LLLLL.LL"},
    // 32-127: ASCII (127, the house, as a caret)
    {" !\"#$%&'()*+,-./", "................"},
    {"0123456789:;<=>?", "................"},
    {"@ABCDEFGHIJKLMNO", "................"},
    {"PQRSTUVWXYZ[\\]^_", "................"},
    {"`abcdefghijklmno", "................"},
    {"pqrstuvwxyz{|}~^", "................"},
    // 128-175: accented letters, currency, Spanish marks, fractions, guillemets
    {"CueaaaaceeeiiiAA", "................"},
    {"EaAooouuyOUc}YPf", "............L..."},
    {"aiounNao?--%%!<>", "................"},
    // 176-223: shades, single and double lines, blocks
    {"aaaxuuukkuxkjjjk", "LLLLLLLLLLLLLLLL"},
    {"mvwtqnttmlvwtqnv", "LLLLLLLLLLLLLLLL"},
    {"vwwmmllnnjl00000", "LLLLLLLLLLLLLLLL"},
    // 224-255: Greek letters, mathematical signs, small square, no-break space
    {"aBG{SsutFTOd8fen", "...L............"},
    {"=gzy()/~f~.vn2# ", ".LLL....LL......"},
}};

// Line-drawing letters in plain ASCII, as terminals without the set show them.
constexpr std::string_view kLineLetters = "qxlkmjtuvwna0`~fgyz{},+-.h";
constexpr std::string_view kLineAscii = "-|+++++++++##+o'#<>*f<>^v#";
static_assert(kLineLetters.size() == kLineAscii.size());

}  // namespace

FallbackGlyph fallback_glyph(std::uint8_t code) {
  const GlyphRow& row = kFallbackRows[code / 16];
  return {row.chars[code % 16], row.mask[code % 16] == 'L'};
}

char ascii_glyph(std::uint8_t code) {
  const FallbackGlyph g = fallback_glyph(code);
  if (!g.line_drawing) return g.ch;
  const std::size_t at = kLineLetters.find(g.ch);
  return at == std::string_view::npos ? '?' : kLineAscii[at];
}
