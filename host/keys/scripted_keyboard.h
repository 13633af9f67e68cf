#pragma once
// A keyboard fed from scripts: bursts of keys, each burst arriving together
// when the program next waits for a key. The scripts are read as they are
// played, a step at a time, so a response file played from the host is
// never held whole.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "host/keys/key_script.h"
#include "host/keys/key_steps.h"
#include "platform/keyboard.h"

class ScriptedKeyboard final : public Keyboard {
 public:
  // Each feed comes after the keys still to come.
  void feed(KeyScript script);
  void feed(const std::vector<KeyBurst>& bursts);
  void feed(const KeyBurst& burst);
  void feed(std::unique_ptr<KeySteps> steps);

  // Only keys already in the queue: a poll never brings the next burst.
  std::optional<Key> poll() override;
  // A queued key, or the next burst moved into the queue and its first key.
  // Throws KeyboardClosed when the scripts have run out.
  Key wait() override;
  void flush() override;

  // Keys fed and not yet delivered: the queue and the bursts to come.
  std::uint64_t keys_left() const;

 private:
  // The next step of the scripts, taken or only looked at; nothing at their end.
  std::optional<ScriptStep> take();
  const ScriptStep* peek();
  // The next key of the burst that has arrived; leaves it when that was its
  // last. Nothing (and out of the burst) when the burst has no key left.
  std::optional<Key> take_from_burst();

  std::deque<std::unique_ptr<KeySteps>> scripts_;  // fed, in order; the first is being read
  std::optional<ScriptStep> ahead_;                // a step looked at and not yet taken
  bool in_burst_ = false;   // a burst has arrived and keys of it wait in the queue
  std::uint64_t fed_ = 0;   // keys of every script fed
  std::uint64_t taken_ = 0; // keys delivered or dropped
};
