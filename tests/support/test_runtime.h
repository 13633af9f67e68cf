#pragma once
// A Runtime on the memory platform: a display that keeps the last screen, a
// keyboard fed from response-file text, a bell and a clock that only count,
// and a disk without drives.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/memory/memory_bell.h"
#include "host/memory/memory_clock.h"
#include "host/memory/memory_display.h"
#include "host/keys/response_file.h"
#include "host/keys/scripted_keyboard.h"
#include "runtime/run_time_error.h"
#include "runtime/runtime.h"

namespace test_support {

// A disk with no drives at all: every call fails as for a drive that does not exist.
struct NoDrives : DosDisk {
  char current_drive() const override { return 'A'; }
  std::optional<std::string> current_directory(char) const override { return std::nullopt; }
  DosResult open_read(std::string_view, DosHandle&) override { return DosError::invalid_drive; }
  DosResult create(std::string_view, DosHandle&) override { return DosError::invalid_drive; }
  DosResult read(DosHandle, std::span<std::uint8_t>, std::size_t& count) override {
    count = 0;
    return DosError::invalid_drive;
  }
  DosResult write(DosHandle, std::span<const std::uint8_t>, std::size_t& count) override {
    count = 0;
    return DosError::invalid_drive;
  }
  DosResult get_time(DosHandle, DosFileTime&) override { return DosError::invalid_drive; }
  DosResult get_size(DosHandle, std::uint64_t&) override { return DosError::invalid_drive; }
  DosResult set_time(DosHandle, const DosFileTime&) override { return DosError::invalid_drive; }
  DosResult close(DosHandle) override { return DosError::invalid_drive; }
  void discard(DosHandle) override {}
  DosResult sync_name(std::string_view) override { return DosError::invalid_drive; }
  DosResult copy_range(DosHandle, DosHandle, std::uint64_t, std::uint64_t& count) override {
    count = 0;
    return DosError::invalid_drive;
  }
  std::string host_path(std::string_view) const override { return {}; }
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

// The bytes of row 1-25 of a grid, all 80 columns.
inline std::string row_text(const CellGrid& grid, int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    text += static_cast<char>(grid.at(row, column).code);
  }
  return text;
}

// The row without its trailing blanks.
inline std::string trimmed_row(const CellGrid& grid, int row) {
  std::string text = row_text(grid, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Owns the platform pieces; rt is what the code under test gets. A disk of
// the test's own can take the place of NoDrives, a log of its own the one
// that keeps nothing.
struct TestRuntime {
  explicit TestRuntime(DosDisk* own_disk = nullptr, EventLog* own_log = nullptr)
      : rt{Console{display, keyboard, bell, CellGrid{}, ConsoleState{}, {}},
           ChannelTable{own_disk ? *own_disk : no_drives, {}}, ErrorTrap{}, clock,
           own_log ? *own_log : no_event_log()} {}

  // Queues the keys of a response-file text; a malformed text fails the test.
  void feed(std::string_view response_text) {
    ResponseFile parsed = parse_response_file(response_text);
    if (parsed.error) {
      ADD_FAILURE() << "bad response file: " << describe(*parsed.error);
      return;
    }
    keyboard.feed(std::move(parsed.keys));
  }

  Console& console() { return rt.console; }
  const CellGrid& grid() const { return rt.console.grid; }
  std::string row(int r) const { return trimmed_row(grid(), r); }

  MemoryDisplay display;
  ScriptedKeyboard keyboard;
  MemoryBell bell;
  MemoryClock clock;
  NoDrives no_drives;
  Runtime rt;
};

}  // namespace test_support
