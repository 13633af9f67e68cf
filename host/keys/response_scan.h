#pragma once
// The scans of bytes that the response parser runs over a piece, sixteen
// or four bytes at a time where it can: runs of bytes that are their own
// key, the end of a name, the glyphs of code page 437 in UTF-8. With SSE2
// where the processor has it (every x86-64 does), with words elsewhere.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace response_scan {

// The bytes that are their own key and nothing more: printable ASCII (and
// DEL) but the braces. A # is one too, except at the start of a line.
inline constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c <= 0x7F; ++c) plain[c] = c != '{' && c != '}';
  return plain;
}();

[[gnu::always_inline]] inline std::uint8_t byte_at(std::string_view text, std::size_t at) {
  return static_cast<std::uint8_t>(text[at]);
}

// Eight bytes from p, the first lowest (as the masks below count them).
[[gnu::always_inline]] inline std::uint64_t little_word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Bytes of a word: a 1 in each, and each one's high bit.
inline constexpr std::uint64_t kOnes = 0x0101010101010101u;
inline constexpr std::uint64_t kHigh = 0x8080808080808080u;

// One bit a byte: the high bit of byte i of a word moved to bit i.
[[gnu::always_inline]] inline std::uint64_t byte_bits(std::uint64_t high) {
  return ((high >> 7) * 0x0102040810204080u) >> 56;
}

// A bit for each of the 16 bytes at p that is not plain (below 0x20, from
// 0x80, a brace), the first byte lowest: exact up to its lowest bit (a
// higher one may be false where two words stand in for a vector).
[[gnu::always_inline]] inline std::uint64_t odd_bytes(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Compared as signed bytes, 0x20-0x7F are above 0x1F and bytes from 0x80 below.
  const __m128i printable = _mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F));
  const __m128i braces =
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('{')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('}')));
  return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(braces, printable))) & 0xFFFFu;
#else
  // The high bit of each byte that is zero; and of each below 0x20.
  auto zero_bytes = [](std::uint64_t w) { return (w - kOnes) & ~w & kHigh; };
  auto odd = [&](std::uint64_t w) {
    return (w & kHigh) | ((w - 0x20 * kOnes) & ~w & kHigh) | zero_bytes(w ^ ('{' * kOnes)) |
           zero_bytes(w ^ ('}' * kOnes));
  };
  const std::uint64_t low = odd(little_word(p));
  return low != 0 ? byte_bits(low) : byte_bits(odd(little_word(p + 8))) << 8;
#endif
}

// The bytes a window holds (window_masks()).
inline constexpr std::size_t kWindow = 64;

// The bytes of the 64 at p that stop a check's run of tokens, a bit each,
// the first byte lowest.
struct WindowMasks {
  std::uint64_t stops = 0;  // the bytes that end a name: "}", a line end, a byte that is not ASCII
  std::uint64_t odd = 0;    // the bytes that are not plain: below 0x20, from 0x80, a brace
};

// The masks eight bytes at a time, exact in every bit: for a processor
// without SSE2, and for the tests to hold the two ways to the same masks.
inline WindowMasks window_masks_by_words(const char* p) {
  constexpr std::uint64_t kLow = ~kHigh;
  // The high bit of each byte equal to c; of each below 0x20 (and ASCII).
  auto equal = [](std::uint64_t w, char c) {
    const std::uint64_t x = w ^ (static_cast<std::uint8_t>(c) * kOnes);
    return ~(((x & kLow) + kLow) | x) & kHigh;
  };
  auto below_space = [](std::uint64_t w) { return ~(((w & kLow) + 0x60 * kOnes) | w) & kHigh; };
  WindowMasks masks;
  for (unsigned i = 0; i < 8; ++i) {
    const std::uint64_t w = little_word(p + 8 * i);
    const std::uint64_t close = equal(w, '}');
    masks.stops |= byte_bits((w & kHigh) | close | equal(w, '\n')) << (8 * i);
    masks.odd |= byte_bits((w & kHigh) | below_space(w) | close | equal(w, '{')) << (8 * i);
  }
  return masks;
}

[[gnu::always_inline]] inline WindowMasks window_masks(const char* p) {
#if defined(__SSE2__)
  WindowMasks masks;
  for (unsigned i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i close = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('}'));
    const __m128i braces = _mm_or_si128(close, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('{')));
    const __m128i ends = _mm_or_si128(close, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    // Compared as signed bytes, 0x20-0x7F are above 0x1F and bytes from 0x80 below.
    const __m128i printable = _mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F));
    // movemask takes each byte's high bit: with the ends, the bytes that are not ASCII.
    const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ends, bytes)));
    const auto plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(braces, printable)));
    masks.stops |= std::uint64_t{stops} << (16 * i);
    masks.odd |= std::uint64_t{~plain & 0xFFFFu} << (16 * i);
  }
  return masks;
#else
  return window_masks_by_words(p);
#endif
}

// Where the bytes from text[at] that are their own key end: sixteen at a
// time while all sixteen are plain.
[[gnu::always_inline]] inline std::size_t plain_end(std::string_view text, std::size_t at) {
  // Between two glyphs there is often nothing plain at all.
  if (at == text.size() || !kPlain[byte_at(text, at)]) return at;
  for (; text.size() - at >= 16; at += 16) {
    const std::uint64_t odd = odd_bytes(text.data() + at);
    if (odd != 0) return at + static_cast<std::size_t>(std::countr_zero(odd));
  }
  while (at < text.size() && kPlain[byte_at(text, at)]) ++at;
  return at;
}

// Where the first byte that ends a name lies in the 16 bytes at p (a "}",
// a line end, or a byte that is not ASCII): 0-15, or 16 for none.
[[gnu::always_inline]] inline unsigned name_stop(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i ends =
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('}')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
  // movemask takes each byte's high bit: the bytes that end and those that are not ASCII.
  const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ends, bytes))) | (1u << 16);
  return static_cast<unsigned>(std::countr_zero(stops));
#else
  auto zero_bytes = [](std::uint64_t w) { return (w - kOnes) & ~w & kHigh; };
  for (unsigned i = 0; i < 2; ++i) {
    const std::uint64_t word = little_word(p + 8 * i);
    // The high bit of each byte that ends: the lowest is exact (higher ones may be false).
    const std::uint64_t stops = (word & kHigh) | zero_bytes(word ^ ('}' * kOnes)) | zero_bytes(word ^ ('\n' * kOnes));
    if (stops != 0) return 8 * i + static_cast<unsigned>(std::countr_zero(stops)) / 8;
  }
  return 16;
#endif
}

// A character of two or three bytes, where every code page 437 glyph lies:
// its code and its length.
struct Glyph {
  std::uint8_t code = 0;  // 0: not such a character, or one with no code
  std::uint8_t length = 0;
};

// The well-formed character of two or three bytes at text[at], decoded in
// place and looked up in codes (cp437_codes_by_code_point); code 0 for any
// other bytes (the parser then takes them the long way, or says why not).
// text[at] is not ASCII.
[[gnu::always_inline]] inline Glyph glyph_at(std::string_view text, std::size_t at,
                                             std::span<const std::uint8_t> codes) {
  const unsigned lead = byte_at(text, at);
  const std::size_t left = text.size() - at;
  auto tail = [&](std::size_t i) { return static_cast<unsigned>(byte_at(text, at + i) ^ 0x80); };
  if (lead < 0xE0) {
    // Below 0xC2 a byte leads no well-formed pair: a tail, or an overlong form.
    if (lead < 0xC2 || left < 2 || tail(1) >= 0x40) return {};
    const unsigned c = ((lead & 0x1F) << 6) | tail(1);
    return {c < codes.size() ? codes[c] : std::uint8_t{0}, 2};
  }
  if (lead >= 0xF0 || left < 3 || tail(1) >= 0x40 || tail(2) >= 0x40) return {};
  const unsigned c = ((lead & 0x0F) << 12) | (tail(1) << 6) | tail(2);
  // Overlong forms and surrogates are no characters.
  if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF) || c >= codes.size()) return {};
  return {codes[c], 3};
}

// Glyphs one after another, as a check counts them.
struct GlyphRun {
  std::size_t end = 0;       // where they end: a byte that is ASCII, or end
  std::uint64_t glyphs = 0;  // how many
  bool refused = false;      // they end at bytes glyph_at() refuses
};

// The code of the character of two or three bytes at the front of word
// (its first byte lowest) and its length, as glyph_at() finds them for code
// points below limit: four bytes at once, one test for the form of each.
// Every glyph of three bytes lies in U+2000-U+2FFF, after the lead byte
// 0xE2 (where neither overlong forms nor surrogates are): any other
// character gives code 0, for glyph_at() to say what it is.
[[gnu::always_inline]] inline Glyph glyph_in(std::uint32_t word, std::span<const std::uint8_t> codes,
                                             std::size_t limit) {
  unsigned c = 0;
  std::uint8_t length = 0;
  if ((word & 0xC0E0) == 0x80C0 && (word & 0xFF) >= 0xC2) {  // 0xC2-0xDF, a tail
    c = ((word & 0x1F) << 6) | ((word >> 8) & 0x3F);
    length = 2;
  } else if ((word & 0xC0C0FF) == 0x8080E2) {  // 0xE2, two tails
    c = 0x2000 | ((word >> 2) & 0xFC0) | ((word >> 16) & 0x3F);
    length = 3;
  } else {
    return {};
  }
  return c < limit ? Glyph{codes[c], length} : Glyph{};
}

// The glyphs from text[at] that begin before end. Out of line: in a loop of
// its own few values the processor keeps all of them in registers.
[[gnu::noinline]] GlyphRun glyph_run(std::string_view text, std::size_t at, std::size_t end,
                                     std::span<const std::uint8_t> codes);

}  // namespace response_scan
