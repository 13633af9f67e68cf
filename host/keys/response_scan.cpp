// The glyphs of a run counted out of line (response_scan.h).

#include "host/keys/response_scan.h"

#include <algorithm>

namespace response_scan {

// Counts the glyphs that follow one another from at, stopping at an ASCII byte, at end, or at
// bytes without a code, where run.end then points. A four-byte word decides the usual case;
// glyph_at() is asked when that gives code 0, and for the last few bytes.
[[gnu::noinline]] GlyphRun glyph_run(std::string_view text, std::size_t at, std::size_t end,
                                     std::span<const std::uint8_t> codes) {
  GlyphRun run;
  const std::size_t limit = codes.size();
  // Four bytes read at once where four remain.
  const std::size_t words_end = std::min(end, text.size() - std::min<std::size_t>(text.size(), 3));
  // With 10 bytes of text words_end is at most 7, so the last word read covers bytes 6 to 9.
  while (at < words_end && byte_at(text, at) >= 0x80) {
    std::uint32_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    Glyph glyph = glyph_in(word, codes, limit);
    if (glyph.code == 0) glyph = glyph_at(text, at, codes);
    if (glyph.code == 0) {
      run.refused = true;
      break;
    }
    ++run.glyphs;
    at += glyph.length;
  }
  while (!run.refused && at < end && byte_at(text, at) >= 0x80) {
    const Glyph glyph = glyph_at(text, at, codes);
    run.refused = glyph.code == 0;
    if (run.refused) break;
    ++run.glyphs;
    at += glyph.length;
  }
  run.end = at;
  return run;
}

}  // namespace response_scan
