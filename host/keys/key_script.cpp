// The compact form of a key script.
//
// Form: a byte 1-255 is the character key of that code (scan 0). Byte 0,
// which no character key has, starts a marked step, its second byte says
// which:
//   0 1 S     the extended key with scan code S (0 is Ctrl+Break)
//   0 2 C S   a character key C that carries scan code S, as a keyboard may
//   0 3       the start of a burst of two or more keys
//   0 4       its end
// No step is longer than the response-file text it is read from ({F1} is
// four characters, {(} three), so a script never outgrows its file.

#include "host/keys/key_script.h"

namespace {

constexpr char kMark = 0;
constexpr char kExtended = 1;
constexpr char kScanned = 2;
constexpr char kStart = 3;
constexpr char kEnd = 4;

char byte(std::uint8_t value) { return static_cast<char>(value); }
std::uint8_t value(char byte) { return static_cast<std::uint8_t>(byte); }

}  // namespace

void KeyScript::put(Key key) {
  ++keys_;
  if (key.code != 0 && key.scan == 0) {
    bytes_ += byte(key.code);
  } else if (key.code == 0) {
    bytes_ += {kMark, kExtended, byte(key.scan)};
  } else {
    bytes_ += {kMark, kScanned, byte(key.code), byte(key.scan)};
  }
}

void KeyScript::add(Key key) {
  if (open_burst_ == kNone) last_burst_ = bytes_.size();
  put(key);
  if (open_burst_ != kNone) ++open_burst_keys_;
}

void KeyScript::begin_burst() {
  if (open_burst_ != kNone) return;
  open_burst_ = bytes_.size();
  open_burst_keys_ = 0;
  bytes_ += {kMark, kStart};
}

void KeyScript::end_burst() {
  if (open_burst_ == kNone) return;
  if (open_burst_keys_ < 2) {
    // None is no burst, one is a lone key: the start mark goes again.
    bytes_.erase(open_burst_, 2);
    if (open_burst_keys_ == 1) last_burst_ = open_burst_;
  } else {
    bytes_ += {kMark, kEnd};
    last_burst_ = open_burst_;
  }
  open_burst_ = kNone;
}

void KeyScript::add(const KeyBurst& burst) {
  begin_burst();
  for (Key key : burst) add(key);
  end_burst();
}

void KeyScript::join_last(Key key) {
  if (open_burst_ != kNone || last_burst_ == kNone) return add(key);
  const bool lone =
      !(bytes_[last_burst_] == kMark && last_burst_ + 1 < bytes_.size() && bytes_[last_burst_ + 1] == kStart);
  if (lone) {
    bytes_.insert(last_burst_, {kMark, kStart});
  } else {
    bytes_.resize(bytes_.size() - 2);  // its end mark, put back after the key
  }
  put(key);
  bytes_ += {kMark, kEnd};
}

void KeyScript::append(const KeyScript& other) {
  if (other.last_burst_ != kNone) last_burst_ = bytes_.size() + other.last_burst_;
  bytes_ += other.bytes_;
  keys_ += other.keys_;
}

std::size_t KeyScript::read(std::size_t at, ScriptStep& step) const {
  if (bytes_[at] != kMark) {
    step = ScriptStep{StepKind::key, character_key(value(bytes_[at]))};
    return at + 1;
  }
  switch (bytes_[at + 1]) {
    case kExtended:
      step = ScriptStep{StepKind::key, extended_key(value(bytes_[at + 2]))};
      return at + 3;
    case kScanned:
      step = ScriptStep{StepKind::key, Key{value(bytes_[at + 2]), value(bytes_[at + 3])}};
      return at + 4;
    case kStart:
      step = ScriptStep{StepKind::burst_start, {}};
      return at + 2;
    default:
      step = ScriptStep{StepKind::burst_end, {}};
      return at + 2;
  }
}

std::vector<KeyBurst> KeyScript::bursts() const {
  std::vector<KeyBurst> result;
  bool in_burst = false;
  ScriptStep step;
  for (std::size_t at = 0; at < end();) {
    at = read(at, step);
    if (step.kind == StepKind::burst_start) {
      result.emplace_back();
      in_burst = true;
    } else if (step.kind == StepKind::burst_end) {
      in_burst = false;
    } else if (in_burst) {
      result.back().push_back(step.key);
    } else {
      result.push_back(KeyBurst{step.key});
    }
  }
  return result;
}
