#pragma once

#include "platform/clock.h"

// A clock that really waits, but never longer than longest_ms: an unattended
// run keeps the pauses short.
class SleepingClock final : public Clock {
 public:
  explicit SleepingClock(int longest_ms) : longest_ms_(longest_ms) {}
  void pause_ms(int milliseconds) override;

 private:
  int longest_ms_;  // the cap on every pause
};
