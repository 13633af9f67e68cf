// The scripted keyboard: bursts arrive one per blocking wait. The queue is
// the rest of the arrived burst, read where it stands in its script.

#include "host/keys/scripted_keyboard.h"

#include <utility>

// Plays queued scripts one step at a time through a single step of lookahead, ahead_. wait() may
// enter a burst; poll() and flush() only use up one already entered, with in_burst_ telling them
// so. Keys are counted when a script is fed and again when taken, and the difference is what is
// left.
void ScriptedKeyboard::feed(std::unique_ptr<KeySteps> steps) {
  fed_ += steps->keys();
  scripts_.push_back(std::move(steps));
}

void ScriptedKeyboard::feed(KeyScript script) {
  if (script.empty()) return;
  feed(std::make_unique<ScriptSteps>(std::move(script)));
}

void ScriptedKeyboard::feed(const std::vector<KeyBurst>& bursts) {
  KeyScript script;
  for (const KeyBurst& burst : bursts) script.add(burst);
  feed(std::move(script));
}

void ScriptedKeyboard::feed(const KeyBurst& burst) {
  KeyScript script;
  script.add(burst);
  feed(std::move(script));
}

const ScriptStep* ScriptedKeyboard::peek() {
  // A script with no more steps is dropped and the next one tried, so empty scripts are passed
  // over.
  while (!ahead_ && !scripts_.empty()) {
    ScriptStep step;
    if (scripts_.front()->next(step)) {
      ahead_ = step;
    } else {
      scripts_.pop_front();
    }
  }
  return ahead_ ? &*ahead_ : nullptr;
}

std::optional<ScriptStep> ScriptedKeyboard::take() {
  if (peek() == nullptr) return std::nullopt;
  std::optional<ScriptStep> step = std::exchange(ahead_, std::nullopt);
  if (step->kind == StepKind::key) ++taken_;
  return step;
}

std::optional<Key> ScriptedKeyboard::take_from_burst() {
  const std::optional<ScriptStep> step = take();
  if (!step || step->kind != StepKind::key) {
    in_burst_ = false;
    return std::nullopt;
  }
  // Looking past the key lets the burst close with its last key: after key, key, burst_end, the
  // second call clears in_burst_ and the next poll() finds nothing.
  const ScriptStep* after = peek();
  if (after == nullptr || after->kind == StepKind::burst_end) {
    take();
    in_burst_ = false;
  }
  return step->key;
}

std::optional<Key> ScriptedKeyboard::poll() {
  if (!in_burst_) return std::nullopt;
  return take_from_burst();
}

Key ScriptedKeyboard::wait() {
  for (;;) {
    if (in_burst_) {
      // A burst without keys gives nothing here, and the loop goes on to the next step.
      if (std::optional<Key> key = take_from_burst()) return *key;
      continue;
    }
    const std::optional<ScriptStep> step = take();
    if (!step) throw KeyboardClosed("the response file ran out of keys");
    // A lone key leaves in_burst_ false, so a poll() after it returns nothing.
    if (step->kind == StepKind::key) return step->key;
    in_burst_ = step->kind == StepKind::burst_start;
  }
}

// Dropped keys pass through take(), so they count as taken in keys_left().
void ScriptedKeyboard::flush() {
  while (in_burst_) take_from_burst();
}

std::uint64_t ScriptedKeyboard::keys_left() const { return fed_ > taken_ ? fed_ - taken_ : 0; }
