#include "app/recording_keyboard.h"

std::optional<Key> RecordingKeyboard::poll() {
  std::optional<Key> key = inner_.poll();
  if (key) {
    // Before any wait there is no burst to join: the key then opens one, and
    // the replay delivers it at the first wait instead.
    if (bursts_.empty()) bursts_.emplace_back();
    bursts_.back().push_back(*key);
  }
  return key;
}

Key RecordingKeyboard::wait() {
  const Key key = inner_.wait();
  bursts_.push_back({key});
  return key;
}
