#pragma once
// Passes keys through from another keyboard and keeps them as bursts for
// --record, so that --keys replays the run to the same end: a key the program
// waited for starts a new burst; a key found by a read that does not wait
// joins the burst before it (it was typed ahead), just as the scripted
// keyboard delivers them.

#include "host/keys/key_script.h"
#include "platform/keyboard.h"

class RecordingKeyboard final : public Keyboard {
 public:
  explicit RecordingKeyboard(Keyboard& inner) : inner_(inner) {}

  std::optional<Key> poll() override;
  Key wait() override;
  void flush() override { inner_.flush(); }
  void asking(Question q) override { inner_.asking(q); }
  void answer_taken(Question q, std::string_view answer) override { inner_.answer_taken(q, answer); }

  // Every key delivered so far, in bursts.
  const KeyScript& keys() const { return keys_; }

 private:
  Keyboard& inner_;  // where the keys come from
  KeyScript keys_;   // what was delivered, burst by burst
};
