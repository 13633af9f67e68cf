// The scripted keyboard: bursts arrive one per blocking wait.

#include "platform/scripted_keyboard.h"

void ScriptedKeyboard::feed(const std::vector<KeyBurst>& bursts) {
  for (const KeyBurst& burst : bursts) feed(burst);
}

void ScriptedKeyboard::feed(const KeyBurst& burst) {
  // An empty burst would arrive as nothing at all; it is no key press.
  if (!burst.empty()) bursts_.push_back(burst);
}

std::optional<Key> ScriptedKeyboard::poll() {
  if (queue_.empty()) return std::nullopt;
  Key key = queue_.front();
  queue_.pop_front();
  return key;
}

Key ScriptedKeyboard::wait() {
  if (queue_.empty()) {
    if (bursts_.empty()) throw KeyboardClosed("the response file ran out of keys");
    queue_.assign(bursts_.front().begin(), bursts_.front().end());
    bursts_.pop_front();
  }
  Key key = queue_.front();
  queue_.pop_front();
  return key;
}

void ScriptedKeyboard::flush() { queue_.clear(); }

std::size_t ScriptedKeyboard::keys_left() const {
  std::size_t count = queue_.size();
  for (const KeyBurst& burst : bursts_) count += burst.size();
  return count;
}
