#pragma once

class Clock {
 public:
  virtual ~Clock() = default;
  // Waits about this long; the stops' brief pause before they empty the keyboard.
  virtual void pause_ms(int milliseconds) = 0;
};
