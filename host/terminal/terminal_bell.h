#pragma once

#include "platform/bell.h"

// The terminal's own bell (or its visible flash where it has no bell).
class TerminalBell final : public Bell {
 public:
  void ring() override;
};
