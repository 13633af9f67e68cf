#pragma once
// A Runtime for the file tests: a disk of the test's choosing and a console
// whose display shows nothing and whose keyboard has no keys.

#include "platform/bell.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "runtime/run_time_error.h"
#include "runtime/runtime.h"

namespace files_test {

struct QuietDisplay final : Display {
  void show(const CellGrid&, std::uint8_t, const CursorView&) override {}
};
struct NoKeys final : Keyboard {
  std::optional<Key> poll() override { return std::nullopt; }
  Key wait() override { throw KeyboardClosed("no keys in file tests"); }
  void flush() override {}
};
struct SilentBell final : Bell {
  void ring() override {}
};
struct StillClock final : Clock {
  void pause_ms(int) override {}
};

// Owns the console's pieces; rt is the Runtime the code under test gets.
struct FilesRuntime {
  explicit FilesRuntime(DosDisk& disk)
      : rt{Console{display, keyboard, bell, CellGrid{}, ConsoleState{}}, ChannelTable{disk, {}},
           ErrorTrap{}, clock} {}
  QuietDisplay display;
  NoKeys keyboard;
  SilentBell bell;
  StillClock clock;
  Runtime rt;
};

// The run-time error number that f raises, or 0 when it returns.
template <typename F>
int error_of(F&& f) {
  try {
    f();
  } catch (const RunTimeError& e) {
    return e.number;
  }
  return 0;
}

}  // namespace files_test
