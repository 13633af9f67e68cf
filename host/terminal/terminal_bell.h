#pragma once

#include "host/terminal/terminal_hooks.h"
#include "platform/bell.h"

#include <utility>

// The terminal's own bell (or its visible flash where it has no bell).
class TerminalBell final : public Bell {
 public:
  // Its write is marked with hooks.writing, as the display's are.
  explicit TerminalBell(TerminalHooks hooks = {}) : hooks_(std::move(hooks)) {}
  void ring() override;

 private:
  TerminalHooks hooks_;
};
