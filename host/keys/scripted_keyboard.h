#pragma once
// A keyboard fed from a script: bursts of keys, each burst arriving together
// when the program next waits for a key.

#include <cstddef>
#include <vector>

#include "host/keys/key_script.h"
#include "platform/keyboard.h"

class ScriptedKeyboard final : public Keyboard {
 public:
  // Appends to the script, after the keys still to come.
  void feed(KeyScript script);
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
  // The next key of the burst that has arrived; leaves it when that was its last.
  Key take_from_burst();

  KeyScript script_;      // every key fed, read in place
  std::size_t next_ = 0;  // offset of the next step not yet read
  bool in_burst_ = false; // a burst has arrived and keys of it wait in the queue
};
