// The response-file grammar a piece at a time. Each token is taken whole or
// left for the next piece: no token but a comment or an over-long name is
// longer than kLongestToken bytes, and those two are passed over in a mode
// of their own, so a piece never has to hold more than that of the last.

#include "host/keys/response_parser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <span>

#include "host/keys/key_name_index.h"
#include "host/keys/response_scan.h"
#include "host/text/cp437.h"

namespace {

using response_scan::byte_at;
using response_scan::Glyph;
using response_scan::glyph_at;
using response_scan::glyph_run;
using response_scan::GlyphRun;
using response_scan::kPlain;
using response_scan::name_stop;
using response_scan::plain_end;

// What a token's first byte makes of it, looked up once per token.
enum class Lead : std::uint8_t { plain, hash, high, line_end, cr, brace, control };
constexpr std::array<Lead, 256> kLeads = [] {
  std::array<Lead, 256> leads{};
  for (int c = 0; c < 256; ++c) {
    leads[c] = c >= 0x80 ? Lead::high : kPlain[c] ? Lead::plain : Lead::control;
  }
  leads['#'] = Lead::hash;
  leads['\n'] = Lead::line_end;
  leads['\r'] = Lead::cr;
  leads['{'] = Lead::brace;
  leads['}'] = Lead::brace;
  return leads;
}();

constexpr std::string_view kUnclosed = "unclosed brace: a { needs its } on the same line (a literal { is {{)";

// "Scan N" with N 0-255 (case ignored in the word).
[[gnu::always_inline]] inline std::optional<Key> scan_key(std::string_view name) {
  // The word's four letters as one load, their case folded by their 0x20
  // bit, then the space. Not five bytes copied into a word: that builds the
  // word in memory, and reading it back stalls on each name.
  constexpr std::size_t kWord = 5;
  constexpr std::uint32_t kLetters = std::bit_cast<std::uint32_t>(std::array<char, 4>{'s', 'c', 'a', 'n'});
  if (name.size() <= kWord) return std::nullopt;
  std::uint32_t letters = 0;
  std::memcpy(&letters, name.data(), sizeof letters);
  if ((letters | 0x20202020u) != kLetters || name[4] != ' ') return std::nullopt;
  // Digits only, leading zeros allowed; counted by hand, as a file may hold millions.
  unsigned value = 0;
  for (const char c : name.substr(kWord)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 255) return std::nullopt;
  }
  return extended_key(static_cast<std::uint8_t>(value));
}

// The characters from text[from] to text[to], each invalid byte one.
std::int64_t characters_in(std::string_view text, std::size_t from, std::size_t to) {
  std::int64_t count = 0;
  for (std::size_t i = from; i <= to; ++count) {
    if (byte_at(text, i) < 0x80) {
      ++i;
      continue;
    }
    std::optional<Utf8Char> c = decode_utf8(text.substr(i, to + 1 - i));
    i += c ? c->length : 1;
  }
  return count;
}

// The bytes of text without a character cut at their end.
std::string_view whole_characters(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && (byte_at(text, start - 1) & 0xC0) == 0x80) --start;
  if (start == 0 || byte_at(text, start - 1) < 0xC0) return text;
  const std::uint8_t lead = byte_at(text, start - 1);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return text.size() - (start - 1) < length ? text.substr(0, start - 1) : text;
}

}  // namespace

// One piece's parse. Every function here but common_tokens() is inlined
// into parse(), and the place is a copy in this object, which nothing
// outside it sees: the compiler holds it in registers for the whole piece.
// A file of short tokens otherwise spends much of its check in calls and
// stores.
template <bool kPlaying>
class ResponseParser::Piece {
 public:
  Piece(ResponseParser& parser, std::string_view text, bool last)
      : parser_(parser), text_(text), last_(last), by_code_point_(cp437_codes_by_code_point()), p_(parser.place_) {}

  // Parses text after what the parser took so far: the bytes taken. Made
  // out of line once for each kind of parse, with the piece a local that
  // no call sees.
  [[gnu::noinline]] static std::size_t parse(ResponseParser& parser, std::string_view text, bool last) {
    Piece piece(parser, text, last);
    return piece.run();
  }

 private:
  // The bytes taken; the place is stored back in the parser. It and all
  // below are inlined into parse().
  [[gnu::always_inline]] std::size_t run();

  std::uint8_t byte(std::size_t at) const { return byte_at(text_, at); }
  [[gnu::always_inline]] void fail(std::int64_t line, std::int64_t column, std::string_view message,
                                   std::string_view detail = {}, std::string_view after = {});
  [[gnu::always_inline]] void key(Key key);
  [[gnu::always_inline]] void group(bool open, std::int64_t at_column);
  [[gnu::always_inline]] std::size_t comment(std::size_t at);
  [[gnu::always_inline]] std::size_t text_run(std::size_t at);
  [[gnu::always_inline]] std::size_t names(std::size_t at);
  [[gnu::always_inline]] std::size_t brace(std::size_t at);
  [[gnu::always_inline]] std::size_t named(std::size_t at);
  [[gnu::always_inline]] std::size_t name_token(std::size_t at, std::size_t close, bool ascii);
  [[gnu::always_inline]] std::size_t long_name(std::size_t at);
  [[gnu::always_inline]] std::size_t character(std::size_t at);
  // One token at text_[at]; returns where the next begins, or at to wait for more text.
  [[gnu::always_inline]] std::size_t token(std::size_t at);

  // Where the tokens a check meets most end, from text_[at] on (see below).
  [[gnu::always_inline]] std::size_t common(std::size_t at);
  struct Common {
    std::size_t at;  // where the tokens taken end
    Place place;     // the place there
  };
  [[gnu::noinline]] static Common common_tokens(std::string_view text, std::size_t at,
                                                std::span<const std::uint8_t> codes, Place place);
  template <typename NameSize>
  [[gnu::always_inline]] static bool common_brace(const char* text, std::size_t& at, Place& place,
                                                  NameSize name_size);
  [[gnu::always_inline]] static bool window_tokens(const char* text, std::size_t& at, Place& place);

  ResponseParser& parser_;
  const std::string_view text_;
  const bool last_;
  const std::span<const std::uint8_t> by_code_point_;  // asked once: a call in the loop costs its registers
  Place p_;
  bool failed_ = false;
};

template <bool kPlaying>
inline void ResponseParser::Piece<kPlaying>::fail(std::int64_t line, std::int64_t column, std::string_view message,
                                                 std::string_view detail, std::string_view after) {
  failed_ = true;
  parser_.fail(line, column, message, detail, after);
}

template <bool kPlaying>
inline void ResponseParser::Piece<kPlaying>::key(Key key) {
  ++p_.keys;
  if (p_.in_group) ++p_.group_keys;
  if constexpr (kPlaying) parser_.emit(key, p_.in_group, p_.group_keys);
}

template <bool kPlaying>
inline void ResponseParser::Piece<kPlaying>::group(bool open, std::int64_t at_column) {
  if (open) {
    if (p_.in_group) return fail(p_.line, at_column, "a group {(} opened inside a group");
    p_.in_group = true;
    p_.group_keys = 0;
    return;
  }
  if (!p_.in_group) return fail(p_.line, at_column, "{)} without a group {(} to close");
  p_.in_group = false;
  if constexpr (kPlaying) {
    if (p_.group_keys == 1) parser_.steps_->push_back(ScriptStep{StepKind::key, parser_.group_first_});
    if (p_.group_keys >= 2) parser_.steps_->push_back(ScriptStep{StepKind::burst_end, {}});
  }
}

// Up to the line's end, which a comment leaves for the text mode.
template <bool kPlaying>
inline std::size_t ResponseParser::Piece<kPlaying>::comment(std::size_t at) {
  const void* end = std::memchr(text_.data() + at, '\n', text_.size() - at);
  if (end == nullptr) return text_.size();
  p_.mode = Mode::text;
  return static_cast<std::size_t>(static_cast<const char*>(end) - text_.data());
}

// Characters, one after another, up to the next byte that is something
// else (a brace, a line end, a control character) or a character that is
// refused: the bulk of most files, taken here without a return to the
// token loop, and printable ones counted without a look at each key when
// only checking.
template <bool kPlaying>
inline std::size_t ResponseParser::Piece<kPlaying>::text_run(std::size_t at) {
  const std::size_t size = text_.size();
  // Where a glyph may begin: four bytes before the end, unless the piece is the last.
  const std::size_t glyphs_end = last_ ? size : size - std::min<std::size_t>(size, 3);
  // Counted here and added once at the end.
  std::uint64_t counted = 0;
  for (;;) {
    const std::size_t end = plain_end(text_, at);
    if constexpr (kPlaying) {
      for (std::size_t i = at; i < end; ++i) key(character_key(byte(i)));
      p_.column += static_cast<std::int64_t>(end - at);
    } else {
      counted += end - at;
    }
    at = end;
    // Glyphs one after another, with no look for plain bytes between them.
    // A character of up to four bytes may be cut by the end of the piece.
    bool refused = false;
    if constexpr (kPlaying) {
      while (at < glyphs_end && byte(at) >= 0x80) {
        const Glyph glyph = glyph_at(text_, at, by_code_point_);
        if (glyph.code == 0) {
          refused = true;  // character() takes it, or says why not
          break;
        }
        key(character_key(glyph.code));
        ++p_.column;
        at += glyph.length;
      }
    } else if (at < glyphs_end && byte(at) >= 0x80) {
      const GlyphRun run = glyph_run(text_, at, glyphs_end, by_code_point_);
      at = run.end;
      counted += run.glyphs;
      refused = run.refused;
    }
    if (refused || at == size || !kPlain[byte(at)]) break;
  }
  p_.column += static_cast<std::int64_t>(counted);
  p_.keys += counted;
  if (p_.in_group) p_.group_keys += counted;
  return at;
}

// Groups and short names one after another ("{(}", "{)}", "{F1}"), each
// found in the sixteen bytes after its brace and taken without a return
// to the token loop (files of names are mostly that); anything else is
// left to brace().
template <bool kPlaying>
inline std::size_t ResponseParser::Piece<kPlaying>::names(std::size_t at) {
  if (text_.size() <= 16) return at;
  const char* const text = text_.data();
  for (const std::size_t end = text_.size() - 16; at < end && text[at] == '{' && text[at + 1] != '{';) {
    if (text[at + 2] == '}' && (text[at + 1] == '(' || text[at + 1] == ')')) {
      // Where a group's brace ends is known without a look for it.
      group(text[at + 1] == '(', p_.column);
      p_.column += 3;
      at += 3;
    } else {
      const std::size_t size = name_stop(text + at + 1);
      if (size == 16 || text[at + 1 + size] != '}') break;
      // As name_token() does, for a name of ASCII with sixteen bytes to read.
      const std::int64_t start = p_.column;
      p_.column += static_cast<std::int64_t>(size + 2);
      if (const NamedKey* row = find_key_by_name_within(text + at + 1, size)) {
        key(row->key);
      } else if (std::optional<Key> scanned = scan_key(std::string_view(text + at + 1, size))) {
        key(*scanned);
      } else {
        fail(p_.line, start, "unknown key name {", std::string_view(text + at + 1, size), "}");
      }
      at += size + 2;
    }
    if (failed_) break;
  }
  return at;
}

// "{{", "}}", a group's "{(" or "{)", a name, or a lone "}".
template <bool kPlaying>
inline std::size_t ResponseParser::Piece<kPlaying>::brace(std::size_t at) {
  const char c = text_[at];
  // "{{" and "}}" are the brace itself: the byte after decides.
  if (at + 1 == text_.size() && !last_) return at;
  if (at + 1 < text_.size() && text_[at + 1] == c) {
    key(character_key(static_cast<std::uint8_t>(c)));
    p_.column += 2;
    return at + 2;
  }
  if (c == '{') {
    // A group's "{(}" and "{)}", the most frequent names of all, need no look-up.
    if (at + 2 < text_.size() && text_[at + 2] == '}' && (text_[at + 1] == '(' || text_[at + 1] == ')')) {
      const std::int64_t start = p_.column;
      p_.column += 3;
      group(text_[at + 1] == '(', start);
      return at + 3;
    }
    return named(at);
  }
  fail(p_.line, p_.column, "a lone } (a literal } is }})");
  return at;
}

// "{(", "{)", "{Name}" or "{Scan N}"; text_[at] is the "{".
template <bool kPlaying>
inline std::size_t ResponseParser::Piece<kPlaying>::named(std::size_t at) {
  const std::size_t from = at + 1;
  if (text_.size() - from >= 16) {
    // A short name found in sixteen bytes: its end is the first "}", line
    // end or byte that is not ASCII in them; anything else goes the long way.
    const std::size_t close = from + name_stop(text_.data() + from);
    if (close < from + 16 && text_[close] == '}') return name_token(at, close, true);
  }
  const std::size_t window = std::min(text_.size() - from, kLongestName + 1);
  std::size_t close = from;
  std::uint8_t high = 0;  // the bits of every byte: 0x80 set when one is not ASCII
  while (close < from + window && text_[close] != '}' && text_[close] != '\n') high |= byte(close++);
  if (close < from + window) {
    if (text_[close] == '}') return name_token(at, close, high < 0x80);
    fail(p_.line, p_.column, kUnclosed);
    return at;
  }
  if (window == kLongestName + 1) {
    // No key has a name this long: pass over it to tell an unknown name
    // from an unclosed brace.
    parser_.name_line_ = p_.line;
    parser_.name_column_ = p_.column;
    parser_.name_start_ = std::string(whole_characters(text_.substr(from, kLongestName)));
    p_.mode = Mode::long_name;
    return from + window;
  }
  if (last_) fail(p_.line, p_.column, kUnclosed);
  return at;
}

// The name between text_[at] ("{") and text_[close] ("}").
template <bool kPlaying>
inline std::size_t ResponseParser::Piece<kPlaying>::name_token(std::size_t at, std::size_t close, bool ascii) {
  const std::string_view name = text_.substr(at + 1, close - at - 1);
  const std::int64_t start = p_.column;
  // Columns count characters, not bytes.
  p_.column += ascii ? static_cast<std::int64_t>(close - at + 1) : characters_in(text_, at, close);
  if (name.size() == 1 && (name[0] == '(' || name[0] == ')')) {
    group(name[0] == '(', start);
  } else if (const NamedKey* row = text_.size() - (at + 1) >= 16 ? find_key_by_name_within(name.data(), name.size())
                                                                 : find_key_by_name(name)) {
    key(row->key);
  } else if (std::optional<Key> scanned = scan_key(name)) {  // no named key begins "Scan "
    key(*scanned);
  } else {
    fail(p_.line, start, "unknown key name {", name, "}");
  }
  return close + 1;
}

// Past the first kLongestName bytes of a name, up to its "}" or the line's end.
template <bool kPlaying>
inline std::size_t ResponseParser::Piece<kPlaying>::long_name(std::size_t at) {
  const std::size_t close = text_.find_first_of("}\n", at);
  if (close == std::string_view::npos) {
    if (last_) fail(parser_.name_line_, parser_.name_column_, kUnclosed);
    return text_.size();
  }
  if (text_[close] == '}') {
    fail(parser_.name_line_, parser_.name_column_, "unknown key name {", parser_.name_start_, "...}");
  } else {
    fail(parser_.name_line_, parser_.name_column_, kUnclosed);
  }
  return close;
}

// A control character, a character of four bytes, or one refused.
template <bool kPlaying>
inline std::size_t ResponseParser::Piece<kPlaying>::character(std::size_t at) {
  // A character of up to four bytes may be cut by the end of the piece.
  if (byte(at) >= 0x80 && text_.size() - at < 4 && !last_) return at;
  std::optional<Utf8Char> c = decode_utf8(text_.substr(at, 4));
  if (!c) {
    fail(p_.line, p_.column, "not UTF-8 text");
    return at;
  }
  // A control character in the file (a tab, say) is the key of its code.
  std::optional<std::uint8_t> code = c->code_point < 0x20
                                         ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(c->code_point))
                                         : unicode_to_cp437(c->code_point);
  if (!code || *code == 0) {
    // Code 0 is no character key: the PC delivers NUL as {Ctrl+2}.
    char hex[16];
    auto [end, error] = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(c->code_point), 16);
    (void)error;
    fail(p_.line, p_.column, "character U+", std::string_view(hex, static_cast<std::size_t>(end - hex)),
         " has no code page 437 key");
    return at;
  }
  key(character_key(*code));
  ++p_.column;
  return at + c->length;
}

template <bool kPlaying>
inline std::size_t ResponseParser::Piece<kPlaying>::token(std::size_t at) {
  switch (kLeads[byte(at)]) {
    case Lead::plain:
      return text_run(at);
    case Lead::hash:
      if (p_.column != 1) return text_run(at);
      p_.mode = Mode::comment;
      return at + 1;
    case Lead::high:
      if (const std::size_t next = text_run(at); next != at) return next;
      return character(at);
    case Lead::line_end:
      ++p_.line;
      p_.column = 1;
      return at + 1;
    case Lead::cr:
      return at + 1;  // CR LF line ends: the CR is no key either
    case Lead::brace:
      if (const std::size_t next = names(at); next != at) return next;
      return brace(at);
    case Lead::control:
      break;
  }
  return character(at);
}

// A check goes through the tokens it meets most (characters, glyphs, line
// ends, names and groups, brace pairs) in a loop of its own few values,
// which the processor keeps in registers, while sixteen bytes or more
// follow: no token is cut there, and the sixteen bytes after a brace can be
// read. It stops before anything else, an error above all, for token() to
// take or report as ever; playing takes every token there.
template <bool kPlaying>
inline std::size_t ResponseParser::Piece<kPlaying>::common(std::size_t at) {
  if constexpr (kPlaying) return at;
  if (text_.size() - at <= 16) return at;
  const Common common = common_tokens(text_, at, by_code_point_, p_);
  p_ = common.place;
  return common.at;
}

template <bool kPlaying>
auto ResponseParser::Piece<kPlaying>::common_tokens(std::string_view text, std::size_t at,
                                                    std::span<const std::uint8_t> codes, Place p) -> Common {
  const std::size_t end = text.size() - 16;
  // A name's size from the sixteen bytes after its brace.
  auto sixteen_bytes = [&text](std::size_t from) -> std::size_t { return name_stop(text.data() + from); };
  auto count = [&p](std::size_t keys) {
    p.keys += keys;
    p.column += static_cast<std::int64_t>(keys);
    if (p.in_group) p.group_keys += keys;
  };
  for (bool going = true; going && at < end;) {
    // Names and groups first, one after another, ahead of the switch: the
    // processor foresees a test better than a jump through a table.
    if (text[at] == '{') {
      if (text.size() - at >= response_scan::kWindow) {
        going = window_tokens(text.data(), at, p);
        continue;
      }
      do {
        going = common_brace(text.data(), at, p, sixteen_bytes);
      } while (going && at < end && text[at] == '{');
      continue;
    }
    switch (kLeads[byte_at(text, at)]) {
      case Lead::hash:
        if (p.column == 1) {
          // A comment, to its line's end when that is in the piece.
          const void* line_end = std::memchr(text.data() + at, '\n', text.size() - at);
          going = line_end != nullptr;
          if (going) at = static_cast<std::size_t>(static_cast<const char*>(line_end) - text.data());
          break;
        }
        [[fallthrough]];
      case Lead::plain: {
        const std::size_t stop = plain_end(text, at);
        count(stop - at);
        at = stop;
        break;
      }
      case Lead::high: {
        const GlyphRun run = glyph_run(text, at, end, codes);
        count(run.glyphs);
        at = run.end;
        going = !run.refused;
        break;
      }
      case Lead::line_end:
        ++p.line;
        p.column = 1;
        ++at;
        break;
      case Lead::cr:
        ++at;
        break;
      case Lead::brace:  // "}}", or a lone }
        going = common_brace(text.data(), at, p, sixteen_bytes);
        break;
      case Lead::control:
        going = false;
        break;
    }
  }
  return Common{at, p};
}

// "{{", "}}", a group's brace or a name of up to fifteen bytes at text[at],
// taken when it is no fault: whether it was. name_size(i) is the size of
// the name from text[i] (16 or more for one too long to take here), found
// in the sixteen bytes there or in a window's masks.
template <bool kPlaying>
template <typename NameSize>
inline bool ResponseParser::Piece<kPlaying>::common_brace(const char* text, std::size_t& at, Place& p,
                                                          NameSize name_size) {
  const char c = text[at];
  std::size_t length = 2;
  if (text[at + 1] == c) {
    // The brace itself.
  } else if (c == '}') {
    return false;
  } else if (text[at + 2] == '}' && (text[at + 1] == '(' || text[at + 1] == ')')) {
    const bool open = text[at + 1] == '(';
    if (open == p.in_group) return false;
    p.in_group = open;
    p.group_keys = 0;
    p.column += 3;
    at += 3;
    return true;
  } else {
    const std::size_t size = name_size(at + 1);
    if (size >= 16 || text[at + 1 + size] != '}') return false;
    if (find_key_by_name_within(text + at + 1, size) == nullptr && !scan_key(std::string_view(text + at + 1, size))) {
      return false;
    }
    length = size + 2;
  }
  ++p.keys;
  if (p.in_group) ++p.group_keys;
  p.column += static_cast<std::int64_t>(length);
  at += length;
  return true;
}

// The tokens of the window of bytes at text[at], from its brace: names,
// groups and brace pairs, and the plain bytes and line ends between them,
// found in the window's masks, made once. Each token's end is then a bit
// found in a register rather than in bytes loaded after its start: in a
// file of names, the place of the next name no longer waits for a load.
// Stops before the window's last bytes (a name begun there may run past
// it), before any other token, and at a token that is a fault (false then:
// token() takes it and says why).
template <bool kPlaying>
inline bool ResponseParser::Piece<kPlaying>::window_tokens(const char* text, std::size_t& at, Place& p) {
  const char* const w = text + at;
  const response_scan::WindowMasks masks = response_scan::window_masks(w);
  // The window's last byte ends every run: what lies past it is in no mask.
  constexpr std::uint64_t kLast = std::uint64_t{1} << (response_scan::kWindow - 1);
  const std::uint64_t stops = masks.stops | kLast;
  const std::uint64_t odd = masks.odd | kLast;
  // A token begun before this has the sixteen bytes after its brace in the window.
  constexpr std::size_t kReach = response_scan::kWindow - 16;
  // A name's size from the window's stops: 16 or more for a long name.
  auto in_masks = [stops](std::size_t from) { return static_cast<std::size_t>(std::countr_zero(stops >> from)); };
  std::size_t r = 0;
  while (r < kReach) {
    const char c = w[r];
    if (c == '{' || c == '}') {
      if (!common_brace(w, r, p, in_masks)) break;
    } else if (c == '\n') {
      ++p.line;
      p.column = 1;
      ++r;
      if (w[r] == '#') break;  // a comment: the token loop takes it
    } else {
      // Plain bytes, up to the next byte that is not: none when this one is not.
      const auto plain = static_cast<std::size_t>(std::countr_zero(odd >> r));
      if (plain == 0) break;
      p.keys += plain;
      p.column += static_cast<std::int64_t>(plain);
      if (p.in_group) p.group_keys += plain;
      r += plain;
    }
  }
  at += r;
  return r >= kReach || !(w[r] == '{' || w[r] == '}');
}

template <bool kPlaying>
inline std::size_t ResponseParser::Piece<kPlaying>::run() {
  std::size_t at = 0;
  while (at < text_.size() && !failed_) {
    if (p_.mode == Mode::comment) {
      at = comment(at);
    } else if (p_.mode == Mode::long_name) {
      at = long_name(at);
    } else if (const std::size_t common_end = common(at); common_end != at) {
      at = common_end;
    } else {
      const std::size_t next = token(at);
      if (next == at) break;  // a token cut short waits for the next piece
      at = next;
    }
  }
  parser_.place_ = p_;
  if (last_ && !failed_ && at == text_.size()) parser_.finish();
  return at;
}

void ResponseParser::fail(std::int64_t line, std::int64_t column, std::string_view message, std::string_view detail,
                          std::string_view after) {
  std::string text(message);
  text += detail;
  text += after;
  error_ = ResponseFileError{line, column, std::move(text)};
  finished_ = true;
}

void ResponseParser::emit(Key key, bool in_group, std::uint64_t group_keys) {
  if (!in_group || group_keys > 2) {
    steps_->push_back(ScriptStep{StepKind::key, key});
  } else if (group_keys == 1) {
    group_first_ = key;  // a group of one key is that lone key: nothing is said yet
  } else {
    steps_->push_back(ScriptStep{StepKind::burst_start, {}});
    steps_->push_back(ScriptStep{StepKind::key, group_first_});
    steps_->push_back(ScriptStep{StepKind::key, key});
  }
}

void ResponseParser::finish() {
  if (place_.mode == Mode::long_name) return fail(name_line_, name_column_, kUnclosed);
  if (place_.in_group) return fail(place_.line, place_.column, "a group {(} is not closed by {)}");
  finished_ = true;
}

std::size_t ResponseParser::parse(std::string_view text, bool last, std::vector<ScriptStep>* steps) {
  if (finished_) return 0;
  std::size_t mark = 0;
  if (!begun_) {
    // A byte order mark that an editor put at the very start is no key and
    // no column: it cannot be seen, so no message may count it.
    if (text.size() < kUtf8ByteOrderMark.size() && !last && kUtf8ByteOrderMark.starts_with(text)) return 0;
    begun_ = true;
    if (text.starts_with(kUtf8ByteOrderMark)) mark = kUtf8ByteOrderMark.size();
  }
  text.remove_prefix(mark);
  if (steps == nullptr) return mark + Piece<false>::parse(*this, text, last);
  steps_ = steps;
  const std::size_t taken = Piece<true>::parse(*this, text, last);
  steps_ = nullptr;
  return mark + taken;
}
