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
#include "host/text/cp437.h"

namespace {

// The bytes that are their own key and nothing more: printable ASCII (and
// DEL) but the braces. A # is one too, except at the start of a line.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c <= 0x7F; ++c) plain[c] = c != '{' && c != '}';
  return plain;
}();

// The token functions below are inlined into the parse loop (gnu::always_inline):
// a file of short tokens otherwise spends much of its check in calls.

constexpr std::string_view kUnclosed = "unclosed brace: a { needs its } on the same line (a literal { is {{)";

std::uint8_t byte_at(std::string_view text, std::size_t at) { return static_cast<std::uint8_t>(text[at]); }

// "Scan N" with N 0-255 (case ignored in the word).
std::optional<Key> scan_key(std::string_view name) {
  constexpr std::string_view kWord = "scan ";
  if (name.size() <= kWord.size()) return std::nullopt;
  for (std::size_t i = 0; i < kWord.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kWord[i]) return std::nullopt;
  }
  // Digits only, leading zeros allowed; counted by hand, as a file may hold millions.
  unsigned value = 0;
  for (const char c : name.substr(kWord.size())) {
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

// Where the bytes from text[at] that are their own key end: eight at a time
// while all eight are plain (none below 0x20, none from 0x80, no brace).
std::size_t plain_end(std::string_view text, std::size_t at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  // High bit of each byte that is zero.
  auto zero_bytes = [](std::uint64_t w) { return (w - kOnes) & ~w & kHigh; };
  // Between two glyphs there is often nothing plain at all.
  if (at == text.size() || !kPlain[byte_at(text, at)]) return at;
  while (text.size() - at >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    const std::uint64_t odd = (word & kHigh) | ((word - 0x20 * kOnes) & ~word & kHigh) |
                              zero_bytes(word ^ ('{' * kOnes)) | zero_bytes(word ^ ('}' * kOnes));
    if (odd != 0) break;
    at += 8;
  }
  while (at < text.size() && kPlain[byte_at(text, at)]) ++at;
  return at;
}

// The high bit of each byte of word that ends a name: a "}", a line end, or
// a byte that is not ASCII. The lowest is exact (higher ones may be false).
std::uint64_t name_stops(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  auto zero_bytes = [](std::uint64_t w) { return (w - kOnes) & ~w & kHigh; };
  return (word & kHigh) | zero_bytes(word ^ ('}' * kOnes)) | zero_bytes(word ^ ('\n' * kOnes));
}

// The well-formed character of two or three bytes at text[at], where every
// code page 437 glyph lies, decoded in place; nothing for any other bytes
// (decode_utf8 then takes them, at its own pace). text[at] is not ASCII.
std::optional<Utf8Char> two_or_three_bytes(std::string_view text, std::size_t at) {
  const std::uint8_t lead = byte_at(text, at);
  const std::size_t left = text.size() - at;
  auto tail = [&](std::size_t i) { return static_cast<char32_t>(byte_at(text, at + i) ^ 0x80); };
  if ((lead & 0xE0) == 0xC0 && left >= 2 && tail(1) < 0x40) {
    const char32_t c = (static_cast<char32_t>(lead & 0x1F) << 6) | tail(1);
    if (c >= 0x80) return Utf8Char{c, 2};
  } else if ((lead & 0xF0) == 0xE0 && left >= 3 && tail(1) < 0x40 && tail(2) < 0x40) {
    const char32_t c = (static_cast<char32_t>(lead & 0x0F) << 12) | (tail(1) << 6) | tail(2);
    if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) return Utf8Char{c, 3};
  }
  return std::nullopt;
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

void ResponseParser::fail(std::int64_t line, std::int64_t column, std::string message) {
  error_ = ResponseFileError{line, column, std::move(message)};
  finished_ = true;
}

[[gnu::always_inline]] inline void ResponseParser::key(Key key) {
  ++keys_;
  if (in_group_) ++group_keys_;
  if (steps_ != nullptr) emit(key);
}

void ResponseParser::emit(Key key) {
  if (!in_group_ || group_keys_ > 2) {
    steps_->push_back(ScriptStep{StepKind::key, key});
  } else if (group_keys_ == 1) {
    group_first_ = key;  // a group of one key is that lone key: nothing is said yet
  } else {
    steps_->push_back(ScriptStep{StepKind::burst_start, {}});
    steps_->push_back(ScriptStep{StepKind::key, group_first_});
    steps_->push_back(ScriptStep{StepKind::key, key});
  }
}

[[gnu::always_inline]] inline void ResponseParser::group(bool open, std::int64_t at_column) {
  if (open) {
    if (in_group_) return fail(line_, at_column, "a group {(} opened inside a group");
    in_group_ = true;
    group_keys_ = 0;
    return;
  }
  if (!in_group_) return fail(line_, at_column, "{)} without a group {(} to close");
  in_group_ = false;
  if (steps_ == nullptr) return;
  if (group_keys_ == 1) steps_->push_back(ScriptStep{StepKind::key, group_first_});
  if (group_keys_ >= 2) steps_->push_back(ScriptStep{StepKind::burst_end, {}});
}

// Characters, one after another, up to the next byte that is something
// else (a brace, a line end, a control character) or a character that is
// refused: the bulk of most files, taken here without a return to the
// token loop, and printable ones counted without a look at each key when
// only checking.
[[gnu::always_inline]] inline std::size_t ResponseParser::text_run(std::string_view text, std::size_t at, bool last) {
  const std::span<const std::uint8_t> by_code_point = cp437_codes_by_code_point();
  const std::size_t size = text.size();
  // Counted here and added once at the end: no store to the parser per key.
  std::uint64_t counted = 0;
  for (;;) {
    const std::size_t end = plain_end(text, at);
    if (steps_ == nullptr) {
      counted += end - at;
    } else {
      for (std::size_t i = at; i < end; ++i) key(character_key(byte_at(text, i)));
      column_ += static_cast<std::int64_t>(end - at);
    }
    at = end;
    // Glyphs one after another, with no look for plain bytes between them.
    // A character of up to four bytes may be cut by the end of the piece.
    bool refused = false;
    while (at < size && byte_at(text, at) >= 0x80 && (size - at >= 4 || last)) {
      const std::optional<Utf8Char> c = two_or_three_bytes(text, at);
      const std::uint8_t code = c && c->code_point < by_code_point.size() ? by_code_point[c->code_point] : 0;
      if (code == 0) {
        refused = true;  // character() takes it, or says why not
        break;
      }
      if (steps_ == nullptr) {
        ++counted;
      } else {
        key(character_key(code));
        ++column_;
      }
      at += c->length;
    }
    if (refused || at == size || !kPlain[byte_at(text, at)]) break;
  }
  column_ += static_cast<std::int64_t>(counted);
  keys_ += counted;
  if (in_group_) group_keys_ += counted;
  return at;
}

// "{(", "{)", "{Name}" or "{Scan N}"; text[at] is the "{".
[[gnu::always_inline]] inline std::size_t ResponseParser::named(std::string_view text, std::size_t at, bool last) {
  const std::size_t from = at + 1;
  if (text.size() - from >= 16) {
    // A short name found with two words: its end is the first "}", line end
    // or byte that is not ASCII in them; anything else goes the long way.
    std::uint64_t words[2];
    std::memcpy(words, text.data() + from, sizeof words);
    for (std::size_t i = 0; i < 2; ++i) {
      if (const std::uint64_t stops = name_stops(words[i])) {
        const std::size_t close = from + 8 * i + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
        if (text[close] == '}') return name_token(text, at, close, true);
        break;
      }
    }
  }
  const std::size_t window = std::min(text.size() - from, kLongestName + 1);
  std::size_t close = from;
  std::uint8_t high = 0;  // the bits of every byte: 0x80 set when one is not ASCII
  while (close < from + window && text[close] != '}' && text[close] != '\n') high |= byte_at(text, close++);
  if (close < from + window) {
    if (text[close] == '}') return name_token(text, at, close, high < 0x80);
    fail(line_, column_, std::string(kUnclosed));
    return at;
  }
  if (window == kLongestName + 1) {
    // No key has a name this long: pass over it to tell an unknown name
    // from an unclosed brace.
    name_line_ = line_;
    name_column_ = column_;
    name_start_ = std::string(whole_characters(text.substr(from, kLongestName)));
    mode_ = Mode::long_name;
    return from + window;
  }
  if (last) fail(line_, column_, std::string(kUnclosed));
  return at;
}

// The name between text[at] ("{") and text[close] ("}").
[[gnu::always_inline]] inline std::size_t ResponseParser::name_token(std::string_view text, std::size_t at, std::size_t close, bool ascii) {
  const std::string_view name = text.substr(at + 1, close - at - 1);
  const std::int64_t start = column_;
  // Columns count characters, not bytes.
  column_ += ascii ? static_cast<std::int64_t>(close - at + 1) : characters_in(text, at, close);
  if (name == "(" || name == ")") {
    group(name == "(", start);
  } else if (const NamedKey* row = text.size() - (at + 1) >= 16 ? find_key_by_name_within(name.data(), name.size())
                                                                : find_key_by_name(name)) {
    key(row->key);
  } else if (std::optional<Key> scanned = scan_key(name)) {  // no named key begins "Scan "
    key(*scanned);
  } else {
    fail(line_, start, "unknown key name {" + std::string(name) + "}");
  }
  return close + 1;
}

// Past the first kLongestName bytes of a name, up to its "}" or the line's end.
std::size_t ResponseParser::long_name(std::string_view text, std::size_t at, bool last) {
  const std::size_t close = text.find_first_of("}\n", at);
  if (close == std::string_view::npos) {
    if (last) fail(name_line_, name_column_, std::string(kUnclosed));
    return text.size();
  }
  if (text[close] == '}') {
    fail(name_line_, name_column_, "unknown key name {" + name_start_ + "...}");
  } else {
    fail(name_line_, name_column_, std::string(kUnclosed));
  }
  return close;
}

std::size_t ResponseParser::character(std::string_view text, std::size_t at, bool last) {
  // A character of up to four bytes may be cut by the end of the piece.
  if (byte_at(text, at) >= 0x80 && text.size() - at < 4 && !last) return at;
  std::optional<Utf8Char> c = decode_utf8(text.substr(at, 4));
  if (!c) {
    fail(line_, column_, "not UTF-8 text");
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
    fail(line_, column_, "character U+" + std::string(hex, end) + " has no code page 437 key");
    return at;
  }
  key(character_key(*code));
  ++column_;
  return at + c->length;
}

[[gnu::always_inline]] inline std::size_t ResponseParser::token(std::string_view text, std::size_t at, bool last) {
  const char c = text[at];
  if ((kPlain[byte_at(text, at)] && !(c == '#' && column_ == 1)) || byte_at(text, at) >= 0x80) {
    const std::size_t next = text_run(text, at, last);
    if (next != at) return next;
  }
  if (c == '\n') {
    ++line_;
    column_ = 1;
    return at + 1;
  }
  if (c == '\r') return at + 1;  // CR LF line ends: the CR is no key either
  if (c == '#') {
    mode_ = Mode::comment;
    return at + 1;
  }
  if (c == '{' || c == '}') {
    // "{{" and "}}" are the brace itself: the byte after decides.
    if (at + 1 == text.size() && !last) return at;
    if (at + 1 < text.size() && text[at + 1] == c) {
      key(character_key(static_cast<std::uint8_t>(c)));
      column_ += 2;
      return at + 2;
    }
    if (c == '{') {
      // A group's "{(}" and "{)}", the most frequent names of all, need no look-up.
      if (at + 2 < text.size() && text[at + 2] == '}' && (text[at + 1] == '(' || text[at + 1] == ')')) {
        const std::int64_t start = column_;
        column_ += 3;
        group(text[at + 1] == '(', start);
        return at + 3;
      }
      return named(text, at, last);
    }
    fail(line_, column_, "a lone } (a literal } is }})");
    return at;
  }
  return character(text, at, last);
}

void ResponseParser::finish() {
  if (mode_ == Mode::long_name) return fail(name_line_, name_column_, std::string(kUnclosed));
  if (in_group_) return fail(line_, column_, "a group {(} is not closed by {)}");
  finished_ = true;
}

std::size_t ResponseParser::parse(std::string_view text, bool last, std::vector<ScriptStep>* steps) {
  if (finished_) return 0;
  steps_ = steps;
  std::size_t at = 0;
  while (at < text.size() && !error_) {
    if (mode_ == Mode::comment) {
      const void* end = std::memchr(text.data() + at, '\n', text.size() - at);
      if (end == nullptr) {
        at = text.size();
      } else {
        at = static_cast<std::size_t>(static_cast<const char*>(end) - text.data());
        mode_ = Mode::text;
      }
    } else if (mode_ == Mode::long_name) {
      at = long_name(text, at, last);
    } else {
      const std::size_t next = token(text, at, last);
      if (next == at) break;  // a token cut short waits for the next piece
      at = next;
    }
  }
  if (last && !error_ && at == text.size()) finish();
  steps_ = nullptr;
  return at;
}
