#include "app/recording_keyboard.h"

std::optional<Key> RecordingKeyboard::poll() {
  std::optional<Key> key = inner_.poll();
  // Before any wait there is no burst to join: the key then opens one, and
  // the replay delivers it at the first wait instead.
  if (key) keys_.join_last(*key);
  return key;
}

Key RecordingKeyboard::wait() {
  const Key key = inner_.wait();
  keys_.add(key);
  return key;
}
