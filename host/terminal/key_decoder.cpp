#include "host/terminal/key_decoder.h"

#include "host/text/cp437.h"
#include "platform/pc_keys.h"

namespace {

constexpr char kEsc = '\x1b';

std::uint8_t byte_at(const std::string& s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i]);
}

// Length of the UTF-8 sequence that starts with this byte; 0 when it cannot start one.
std::size_t utf8_length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The key of one character arriving from the terminal, if code page 437 has it.
std::optional<Key> key_of_character(char32_t c) {
  std::optional<std::uint8_t> code = unicode_to_cp437(c);
  if (!code || *code == 0) return std::nullopt;
  return character_key(*code);
}

}  // namespace

Key alt_of(Key key) {
  if (key.code == 0) {
    // Of the extended keys only the plain function keys have an Alt layer.
    const int n = function_key_number(kFunctionKeys, key.scan);
    return n != 0 ? extended_key(function_key_scan(kAltFunctionKeys, n)) : key;
  }
  std::uint8_t c = key.code;
  if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return extended_key(letter_scan(static_cast<char>(c)));
  if (c >= '0' && c <= '9') return extended_key(alt_digit_scan(static_cast<char>(c)));
  return key;
}

KeyDecoder::KeyDecoder(const std::vector<KeySequence>& sequences, int escape_delay_ms, bool utf8)
    : escape_delay_ms_(escape_delay_ms), utf8_(utf8) {
  for (const KeySequence& s : sequences) {
    if (s.bytes.size() < 2 || s.bytes[0] != kEsc) continue;
    sequences_.emplace(s.bytes, s.key);  // keeps the first entry of a repeated string
    if (s.bytes.size() > longest_) longest_ = s.bytes.size();
  }
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms) {
  if (bytes.empty()) return;
  ++burst_;
  pending_.append(bytes);
  burst_of_.insert(burst_of_.end(), bytes.size(), burst_);
  last_arrival_ms_ = now_ms;
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return last_arrival_ms_ + escape_delay_ms_;
}

void KeyDecoder::reset() {
  pending_.clear();
  burst_of_.clear();
}

void KeyDecoder::take(std::size_t count) {
  pending_.erase(0, count);
  burst_of_.erase(burst_of_.begin(), burst_of_.begin() + static_cast<std::ptrdiff_t>(count));
}

std::optional<Key> KeyDecoder::next(std::int64_t now_ms) {
  const bool timed_out = now_ms - last_arrival_ms_ >= escape_delay_ms_;
  while (!pending_.empty()) {
    Step step = decode_at(0, timed_out);
    if (step.kind == Step::Kind::more) return std::nullopt;
    take(step.length);
    if (step.kind == Step::Kind::key) return step.key;
  }
  return std::nullopt;
}

bool KeyDecoder::is_strict_prefix(std::string_view bytes) const {
  auto it = sequences_.upper_bound(bytes);
  return it != sequences_.end() && it->first.size() > bytes.size() &&
         std::string_view(it->first).substr(0, bytes.size()) == bytes;
}

KeyDecoder::Step KeyDecoder::decode_at(std::size_t at, bool timed_out) const {
  if (pending_[at] == kEsc) return decode_escape(at, timed_out);
  return decode_plain(at, timed_out);
}

std::optional<KeyDecoder::Step> KeyDecoder::decode_control(std::size_t at, bool timed_out) const {
  const std::string_view rest = std::string_view(pending_).substr(at);
  const char introducer = rest[1];
  if (introducer == '[') {
    for (std::size_t i = 2; i < rest.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(rest[i]);
      if (b >= 0x40 && b <= 0x7E) return Step{Step::Kind::skip, i + 1, {}};
      if (b < 0x20 || b > 0x3F) return Step{Step::Kind::skip, i, {}};  // broken: drop what came
    }
    return timed_out ? Step{Step::Kind::skip, rest.size(), {}} : Step{Step::Kind::more, 0, {}};
  }
  if (introducer == 'O' && rest.size() >= 3 && burst_of_[at + 2] == burst_of_[at]) {
    return Step{Step::Kind::skip, 3, {}};
  }
  // ESC P and more in the same burst: a device control string, a terminal's
  // reply that came late (to the cursor-shape query). Swallowed to its ESC \.
  if (introducer == 'P' && rest.size() >= 3 && burst_of_[at + 2] == burst_of_[at]) {
    const std::size_t end = rest.find("\x1b\\", 2);
    if (end != std::string_view::npos) return Step{Step::Kind::skip, end + 2, {}};
    return timed_out ? Step{Step::Kind::skip, rest.size(), {}} : Step{Step::Kind::more, 0, {}};
  }
  return std::nullopt;
}

KeyDecoder::Step KeyDecoder::decode_escape(std::size_t at, bool timed_out) const {
  const std::string_view rest = std::string_view(pending_).substr(at);
  // A sequence that may still grow into a longer one waits for its end.
  if (is_strict_prefix(rest) && !timed_out) return {Step::Kind::more, 0, {}};
  for (std::size_t n = std::min(rest.size(), longest_); n >= 2; --n) {
    auto it = sequences_.find(rest.substr(0, n));
    // ESC and one byte (Alt+x) is a key only when both came together; longer
    // sequences may come split over reads.
    const bool together = n > 2 || burst_of_[at + 1] == burst_of_[at];
    if (it != sequences_.end() && together) return {Step::Kind::key, n, it->second};
  }
  const Step esc{Step::Kind::key, 1, character_key(27)};
  if (rest.size() == 1) return timed_out ? esc : Step{Step::Kind::more, 0, {}};

  // Control sequences the table does not know: swallowed whole.
  if (std::optional<Step> control = decode_control(at, timed_out)) return *control;

  // ESC and a key in the same burst: the terminal's way of sending Alt.
  if (burst_of_[at + 1] != burst_of_[at]) return esc;
  if (rest[1] == kEsc) {
    // ESC before a whole sequence of the table: Alt with that key (Alt+F1...).
    const std::string_view inner = rest.substr(1);
    if (is_strict_prefix(inner) && !timed_out) return {Step::Kind::more, 0, {}};
    for (std::size_t n = std::min(inner.size(), longest_); n >= 2; --n) {
      auto it = sequences_.find(inner.substr(0, n));
      if (it != sequences_.end() && burst_of_[at + n] == burst_of_[at]) {
        return {Step::Kind::key, n + 1, alt_of(it->second)};
      }
    }
    return esc;  // Esc, then whatever the second ESC starts
  }
  Step inner = decode_plain(at + 1, timed_out);
  if (inner.kind == Step::Kind::more) return inner;
  if (inner.kind == Step::Kind::skip) return esc;
  return {Step::Kind::key, inner.length + 1, alt_of(inner.key)};
}

KeyDecoder::Step KeyDecoder::decode_plain(std::size_t at, bool timed_out) const {
  const std::uint8_t b = byte_at(pending_, at);
  if (b == 0) return {Step::Kind::key, 1, extended_key(kScanCtrl2)};  // Ctrl+2 sends NUL
  if (b == 127) return {Step::Kind::key, 1, character_key(8)};  // Backspace as DEL
  if (b < 128) return {Step::Kind::key, 1, character_key(b)};

  if (!utf8_) {
    std::optional<Key> key = key_of_character(static_cast<char32_t>(b));  // Latin-1
    return key ? Step{Step::Kind::key, 1, *key} : Step{Step::Kind::skip, 1, {}};
  }
  const std::size_t length = utf8_length(b);
  if (length == 0) return {Step::Kind::skip, 1, {}};
  if (pending_.size() - at < length) {
    // The rest of the character may be on its way; a lone lead byte is dropped.
    return timed_out ? Step{Step::Kind::skip, 1, {}} : Step{Step::Kind::more, 0, {}};
  }
  std::optional<Utf8Char> decoded = decode_utf8(std::string_view(pending_).substr(at, length));
  if (!decoded) return {Step::Kind::skip, 1, {}};  // broken: resynchronise at the next byte
  const char32_t c = decoded->code_point;
  std::optional<Key> key = key_of_character(c);
  return key ? Step{Step::Kind::key, length, *key} : Step{Step::Kind::skip, length, {}};
}
