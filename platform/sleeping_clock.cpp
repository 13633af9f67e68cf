/*
 * Blocks the calling thread for each capped pause.
 */
#include "platform/sleeping_clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

void SleepingClock::pause_ms(int milliseconds) {
  // clamp needs longest_ms_ >= 0; a request of -5 becomes 0, no sleep.
  const int ms = std::clamp(milliseconds, 0, longest_ms_);
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
