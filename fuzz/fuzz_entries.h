#pragma once
// One input of each fuzz target. The fuzzers and the regression test share
// these, so a kept crash input runs exactly as it ran under the fuzzer.
// Run-time errors are the expected answer to bad input; anything else (a
// crash, a hang, undefined behaviour, another exception) is a fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/config_record.h"
#include "files/data_file.h"
#include "files/field_reader.h"
#include "fuzz/memory_file_disk.h"
#include "platform/bell.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "runtime/dos_names.h"
#include "runtime/run_time_error.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

namespace fuzz_support {

struct NullDisplay final : Display {
  void show(const CellGrid&, std::uint8_t, const CursorView&) override {}
};
struct NullKeyboard final : Keyboard {
  std::optional<Key> poll() override { return std::nullopt; }
  Key wait() override { throw KeyboardClosed("fuzz"); }
  void flush() override {}
};
struct NullBell final : Bell {
  void ring() override {}
};
struct NullClock final : Clock {
  void pause_ms(int) override {}
};

// A Runtime whose channel 1 is open for input on the given bytes.
struct FuzzRuntime {
  explicit FuzzRuntime(std::string_view bytes)
      : disk(std::string(bytes)),
        rt{Console{display, keyboard, bell, CellGrid{}, ConsoleState{}}, ChannelTable{disk, {}},
           ErrorTrap{}, clock} {
    open_file(rt.channels, "a:in.dat", 1, ChannelMode::input);
  }
  NullDisplay display;
  NullKeyboard keyboard;
  NullBell bell;
  NullClock clock;
  MemoryFileDisk disk;
  Runtime rt;
};

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The first byte picks the pattern of text and integer reads; the rest is the file.
inline void field_reader_one_input(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::uint8_t pattern = data[0];
  FuzzRuntime f(as_text(data + 1, size - 1));
  // Every read takes at least one byte or raises 62, so this ends.
  for (int i = 0;; ++i) {
    try {
      if ((pattern >> (i % 8)) & 1) {
        read_integer_field(f.rt.channels, 1);
      } else {
        const Text t = read_text_field(f.rt.channels, 1);
        if (t.size() > kMaxTextLength) __builtin_trap();
      }
    } catch (const RunTimeError& e) {
      if (e.number != 62 && e.number != 6) __builtin_trap();
      if (e.number == 62) break;
    }
  }
  close_all_files(f.rt.channels);
}

inline void config_record_one_input(const std::uint8_t* data, std::size_t size) {
  FuzzRuntime f(as_text(data, size));
  SetupState s;
  try {
    read_config_record(s, f.rt);
    if (f.rt.channels.channels[1].open) __builtin_trap();
  } catch (const RunTimeError& e) {
    if (e.number != 62 && e.number != 6) __builtin_trap();
  }
  close_all_files(f.rt.channels);
}

inline void data_file_one_input(const std::uint8_t* data, std::size_t size) {
  FuzzRuntime f(as_text(data, size));
  SetupState s;
  try {
    read_data_file(s, f.rt);
  } catch (const RunTimeError& e) {
    if (e.number != 62 && e.number != 6) __builtin_trap();
  }
  // The cells with an index 0 are never written.
  for (const auto& record : s.data_table) {
    if (record[0] != 0) __builtin_trap();
  }
  for (std::int16_t cell : s.data_table[0]) {
    if (cell != 0) __builtin_trap();
  }
  close_all_files(f.rt.channels);
}

inline void dos_names_one_input(const std::uint8_t* data, std::size_t size) {
  MemoryFileDisk disk("");
  try {
    const Text name = complete_file_name(as_text(data, size), disk);
    // A completed name is short, absolute and free of the refused bytes.
    if (name.size() > 129 || name.size() < 3 || name[1] != ':' || name[2] != '\\') {
      __builtin_trap();
    }
    for (char c : name.substr(2)) {
      if (static_cast<unsigned char>(c) < 32 || (c >= 'a' && c <= 'z') ||
          std::string_view("\"+,:;<=>[]|*?/").find(c) != std::string_view::npos) {
        __builtin_trap();
      }
    }
    // A completed name passes the rules again (a four-letter extension made
    // from a long part is cut to three then, so it need not stay the same).
    if (complete_file_name(name, disk).size() > name.size()) __builtin_trap();
  } catch (const RunTimeError& e) {
    if (e.number != 52 && e.number != 64 && e.number != 68) __builtin_trap();
  }
}

inline void numeric_value_one_input(const std::uint8_t* data, std::size_t size) {
  const double v = numeric_value(as_text(data, size));
  try {
    const std::int16_t r = round_to_integer(v);
    if (!(v - r <= 0.5 && r - v <= 0.5)) __builtin_trap();
  } catch (const RunTimeError& e) {
    if (e.number != 6) __builtin_trap();
  }
}

}  // namespace fuzz_support
