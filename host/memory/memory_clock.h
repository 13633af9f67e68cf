#pragma once
// A clock that records the pauses asked of it and never sleeps: its time
// moves only when a test (or a pause) moves it.

#include <cstdint>
#include <vector>

#include "platform/clock.h"

class MemoryClock final : public Clock {
 public:
  void pause_ms(int milliseconds) override {
    pauses.push_back(milliseconds);
    now += milliseconds;
  }
  std::int64_t now_ms() override { return now; }
  std::vector<int> pauses;  // every pause asked for, in order
  std::int64_t now = 0;     // the time now_ms reports
};
