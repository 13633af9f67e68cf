#pragma once
// The steps of a key script read one at a time from wherever they are held:
// a script in memory, or a response file parsed as it is played.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "host/keys/key_script.h"

class KeySteps {
 public:
  virtual ~KeySteps() = default;
  // The next step into step; false once there are none. Bursts come whole
  // (a start, two or more keys, an end). Throws KeyboardClosed when the steps
  // cannot be read any more (a file that changed since it was checked).
  virtual bool next(ScriptStep& step) = 0;
  // The keys of every step, counted before the first is read.
  virtual std::uint64_t keys() const = 0;
};

// A key script in memory, read in place.
class ScriptSteps final : public KeySteps {
 public:
  explicit ScriptSteps(KeyScript script) : script_(std::move(script)) {}
  bool next(ScriptStep& step) override {
    if (at_ == script_.end()) return false;
    at_ = script_.read(at_, step);
    return true;
  }
  std::uint64_t keys() const override { return script_.keys(); }

 private:
  KeyScript script_;
  std::size_t at_ = 0;  // offset of the next step
};
