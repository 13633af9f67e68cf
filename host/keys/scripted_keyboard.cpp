// The scripted keyboard: bursts arrive one per blocking wait. The queue is
// the rest of the arrived burst, read where it stands in the script.

#include "host/keys/scripted_keyboard.h"

#include <utility>

void ScriptedKeyboard::feed(KeyScript script) {
  if (next_ == script_.end()) {
    // Nothing left to read: the script takes the place of the old one, no copy.
    script_ = std::move(script);
    next_ = 0;
    in_burst_ = false;
    return;
  }
  script_.append(script);
}

void ScriptedKeyboard::feed(const std::vector<KeyBurst>& bursts) {
  for (const KeyBurst& burst : bursts) feed(burst);
}

void ScriptedKeyboard::feed(const KeyBurst& burst) { script_.add(burst); }

Key ScriptedKeyboard::take_from_burst() {
  ScriptStep step;
  next_ = script_.read(next_, step);
  ScriptStep after;
  std::size_t past = next_ < script_.end() ? script_.read(next_, after) : next_;
  if (next_ == script_.end() || after.kind == StepKind::burst_end) {
    next_ = past;
    in_burst_ = false;
  }
  return step.key;
}

std::optional<Key> ScriptedKeyboard::poll() {
  if (!in_burst_) return std::nullopt;
  return take_from_burst();
}

Key ScriptedKeyboard::wait() {
  for (;;) {
    if (in_burst_) return take_from_burst();
    if (next_ == script_.end()) throw KeyboardClosed("the response file ran out of keys");
    ScriptStep step;
    next_ = script_.read(next_, step);
    if (step.kind == StepKind::key) return step.key;
    in_burst_ = step.kind == StepKind::burst_start && next_ < script_.end();
  }
}

void ScriptedKeyboard::flush() {
  while (in_burst_) take_from_burst();
}

std::size_t ScriptedKeyboard::keys_left() const {
  std::size_t count = 0;
  ScriptStep step;
  for (std::size_t at = next_; at < script_.end();) {
    at = script_.read(at, step);
    if (step.kind == StepKind::key) ++count;
  }
  return count;
}
