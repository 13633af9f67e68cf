#include "host/signals/sleeping_clock.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

#include "host/signals/ending_signals.h"

void SleepingClock::pause_ms(int milliseconds) {
  const int ms = std::clamp(milliseconds, 0, longest_ms_);
  const std::int64_t until = now_ms() + ms;
  // Waits on the ending signals' pipe, so that a signal need not sit out the pause.
  for (std::int64_t left = ms; left > 0; left = until - now_ms()) {
    stop_if_ending_signal();
    pollfd fd{ending_signal_fd(), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left));
  }
  stop_if_ending_signal();
}

std::int64_t steady_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SleepingClock::now_ms() { return steady_now_ms(); }
