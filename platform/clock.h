#pragma once

#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  // Waits about this long; the stops' brief pause before they empty the keyboard.
  virtual void pause_ms(int milliseconds) = 0;
  // Milliseconds on a clock that only goes forward, from any fixed start.
  virtual std::int64_t now_ms() = 0;
};
