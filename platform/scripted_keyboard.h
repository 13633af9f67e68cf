#pragma once
// A keyboard fed from a script: bursts of keys, each burst arriving together
// when the program next waits for a key.

#include <deque>
#include <vector>

#include "platform/keyboard.h"

using KeyBurst = std::vector<Key>;

class ScriptedKeyboard final : public Keyboard {
 public:
  // Appends bursts to the script, after those still to come.
  void feed(const std::vector<KeyBurst>& bursts);
  void feed(const KeyBurst& burst);

  // Only keys already in the queue: a poll never brings the next burst.
  std::optional<Key> poll() override;
  // A queued key, or the next burst moved into the queue and its first key.
  // Throws KeyboardClosed when the script has run out.
  Key wait() override;
  void flush() override;

  // Keys of the script not yet delivered: the queue and the bursts to come.
  std::size_t keys_left() const;

 private:
  std::deque<KeyBurst> bursts_;  // not yet arrived
  std::deque<Key> queue_;        // arrived, not yet read
};
