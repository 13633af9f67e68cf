#pragma once
// Keys in bursts, held compactly: the keys of a recorded run, or of a text
// parsed whole, never take more bytes than their text. A character key takes one byte, any other key three or
// four, and a burst of several keys two more bytes at each end; a burst of
// one key is stored as the lone key it is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keyboard.h"

// The keys that arrive together at one wait for a key.
using KeyBurst = std::vector<Key>;

// One step of a script in order: a key, or the start or end of a burst of
// two or more keys.
enum class StepKind : std::uint8_t { key, burst_start, burst_end };

struct ScriptStep {
  StepKind kind = StepKind::key;
  Key key;  // the key of a key step
  friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

class KeyScript {
 public:
  // A key: a burst of its own, or one more key of the burst begun.
  void add(Key key);
  // The keys up to end_burst arrive together; an empty burst is nothing.
  void begin_burst();
  void end_burst();
  // A whole burst at once.
  void add(const KeyBurst& burst);
  // A key typed ahead of the burst before it, which it joins; with no burst
  // before it, a burst of its own.
  void join_last(Key key);
  // The steps of other after these (both with no burst left open).
  void append(const KeyScript& other);

  // The room for bytes bytes of script, taken at once: no growth by doubling.
  void reserve(std::size_t bytes) { bytes_.reserve(bytes); }

  // Steps are read by offset: the step at `at` (below end()) and the offset of
  // the next one.
  std::size_t read(std::size_t at, ScriptStep& step) const;
  std::size_t end() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  // The keys held, in all bursts.
  std::size_t keys() const { return keys_; }

  // The bursts one vector each, for small scripts (tests, checks).
  std::vector<KeyBurst> bursts() const;

  friend bool operator==(const KeyScript& a, const KeyScript& b) { return a.bytes_ == b.bytes_; }

 private:
  void put(Key key);

  std::string bytes_;                  // the encoded steps (form in key_script.cpp)
  std::size_t last_burst_ = kNone;     // where the last burst or lone key begins
  std::size_t open_burst_ = kNone;     // where the burst being added begins
  std::size_t open_burst_keys_ = 0;    // keys added to it so far
  std::size_t keys_ = 0;               // keys put, in all
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
};
