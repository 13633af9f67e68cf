#pragma once

#include <cstdint>

#include "platform/clock.h"

// Milliseconds on the host's clock that only goes forward, from a fixed start.
std::int64_t steady_now_ms();

// A clock that really waits, but never longer than longest_ms: an unattended
// run keeps the pauses short. An ending signal cuts a pause short and stops
// the program there (EndingSignal).
class SleepingClock final : public Clock {
 public:
  explicit SleepingClock(int longest_ms) : longest_ms_(longest_ms) {}
  void pause_ms(int milliseconds) override;
  std::int64_t now_ms() override;

 private:
  int longest_ms_;  // the cap on every pause
};
