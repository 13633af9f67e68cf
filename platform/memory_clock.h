#pragma once
// A clock that records the pauses asked of it and never sleeps.

#include <vector>

#include "platform/clock.h"

class MemoryClock final : public Clock {
 public:
  void pause_ms(int milliseconds) override { pauses.push_back(milliseconds); }
  std::vector<int> pauses;  // every pause asked for, in order
};
