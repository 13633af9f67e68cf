#pragma once
// A bell that counts its rings instead of sounding.

#include "platform/bell.h"

class MemoryBell final : public Bell {
 public:
  void ring() override { ++rings; }
  int rings = 0;  // how often the bell was rung
};
