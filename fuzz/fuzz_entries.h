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
#include "host/answers/answers_file.h"
#include "host/keys/response_file.h"
#include "host/keys/scripted_keyboard.h"
#include "runtime/dos_names.h"
#include "runtime/line_editor.h"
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
  std::int64_t now_ms() override { return 0; }
};

// A Runtime whose channel 1 is open for input on the given bytes.
struct FuzzRuntime {
  explicit FuzzRuntime(std::string_view bytes)
      : disk(std::string(bytes)),
        rt{Console{display, keyboard, bell, CellGrid{}, ConsoleState{}, {}}, ChannelTable{disk, {}},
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
  ConfigRecord s;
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
  DataFile s;
  try {
    read_data_file(s, f.rt);
  } catch (const RunTimeError& e) {
    if (e.number != 62 && e.number != 6) __builtin_trap();
  }
  // The cells with an index 0 are never written.
  for (const auto& record : s.table) {
    if (record[0] != 0) __builtin_trap();
  }
  for (std::int16_t cell : s.table[0]) {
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

// Reads the input a byte at a time; 0 once it is used up.
struct ByteReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool done() const { return at >= size; }
  std::uint8_t next() { return at < size ? data[at++] : 0; }
  std::string_view take(std::size_t n) {
    n = std::min(n, size - std::min(at, size));
    std::string_view piece(reinterpret_cast<const char*>(data) + at, n);
    at += n;
    return piece;
  }
};

inline void expect_cursor_on_screen(const ConsoleState& s) {
  if (s.row < 1 || s.row > kScreenRows || s.column < 1 || s.column > kPendingColumn) __builtin_trap();
  if (s.foreground < 0 || s.foreground > 31 || s.background < 0 || s.background > 15) __builtin_trap();
}

// Each byte picks a console operation, the bytes after it are its arguments;
// a line entry takes its keys from the input as (code, scan) pairs.
inline void console_one_input(const std::uint8_t* data, std::size_t size) {
  NullDisplay display;
  ScriptedKeyboard keyboard;
  NullBell bell;
  Console console{display, keyboard, bell, CellGrid{}, ConsoleState{}, {}};
  ByteReader in{data, size};
  while (!in.done()) {
    try {
      switch (in.next() % 8) {
        case 0: print_char(console, in.next()); break;
        case 1: {
          const LineEnd end = in.next() % 2 ? LineEnd::yes : LineEnd::no;
          print_text(console, in.take(in.next() % 120), end);
          break;
        }
        case 2: {
          const int row = in.next() % 30 - 2;
          set_cursor(console, row == 0 ? std::nullopt : std::optional<int>(row), in.next() % 90 - 2);
          break;
        }
        case 3: set_colors(console, in.next() % 40 - 4, in.next() % 20 - 2, in.next() % 20 - 2); break;
        case 4: {
          const int high = in.next();
          print_integer(console, static_cast<std::int16_t>(high << 8 | in.next()), LineEnd::no);
          break;
        }
        case 5: set_key_label_line(console, in.next() % 2 != 0); break;
        case 6: line_end(console); break;
        case 7: {
          const std::string_view prompt = in.take(in.next() % 100);
          KeyBurst keys;
          for (int n = in.next() + in.next(); n > 0 && !in.done(); --n) {
            const std::uint8_t code = in.next();
            keys.push_back(code != 0 ? character_key(code) : extended_key(in.next()));
          }
          keyboard.flush();
          keyboard.feed(keys);
          try {
            const Text answer = enter_line(console, prompt);
            if (answer.size() > 255 || console.state.cursor_visible) __builtin_trap();
          } catch (const BreakRequested&) {
          } catch (const KeyboardClosed&) {
          }
          while (keyboard.keys_left() > 0) keyboard.wait();
          break;
        }
      }
    } catch (const RunTimeError& e) {
      // Positioning and colours out of range are the only refusals.
      if (e.number != 5) __builtin_trap();
    }
    expect_cursor_on_screen(console.state);
  }
}

// A response file either is refused with a place inside the text, or reads
// back from what write_response_file makes of it as the same keys.
inline void response_file_one_input(const std::uint8_t* data, std::size_t size) {
  const ResponseFile parsed = parse_response_file(as_text(data, size));
  if (parsed.error) {
    if (parsed.error->line < 1 || parsed.error->column < 1 || !parsed.keys.empty()) __builtin_trap();
    return;
  }
  const ResponseFile again = parse_response_file(write_response_file(parsed.keys));
  if (again.error || again.keys != parsed.keys) __builtin_trap();
  // The keyboard delivers the script's bursts as they are: one per wait,
  // the rest of each to the reads that do not wait.
  ScriptedKeyboard keyboard;
  keyboard.feed(parsed.keys);
  for (const KeyBurst& burst : parsed.keys.bursts()) {
    if (keyboard.poll() || keyboard.wait() != burst.front()) __builtin_trap();
    for (std::size_t i = 1; i < burst.size(); ++i) {
      if (keyboard.poll() != burst[i]) __builtin_trap();
    }
  }
  if (keyboard.poll() || keyboard.keys_left() != 0) __builtin_trap();
}

// An answers file: refused with a line inside the text and no answers, or
// taken with every question once, keys a user can type (a line question's
// ending in its one Enter), and each value written back quoted giving the
// same keys again.
inline void answers_file_one_input(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = as_text(data, size);
  const AnswersFile parsed = parse_answers_file(text);
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (parsed.error) {
    if (parsed.error->line < 1 || parsed.error->line > lines || parsed.error->message.empty() ||
        !parsed.answers.empty()) {
      __builtin_trap();
    }
    return;
  }
  std::string again;
  for (std::size_t i = 0; i < parsed.answers.size(); ++i) {
    const FileAnswer& a = parsed.answers[i];
    if (a.keys.empty() || a.keys.size() > 257 || a.line < 1 || a.line > lines) __builtin_trap();
    if (a.keys.find('\r') != std::string::npos && a.keys.find('\r') != a.keys.size() - 1) __builtin_trap();
    for (std::size_t j = 0; j < i; ++j) {
      if (parsed.answers[j].question == a.question) __builtin_trap();
    }
    again += std::string(question_name(a.question)) + " = \"" + a.value + "\"\n";
  }
  const AnswersFile back = parse_answers_file(again);
  if (back.error || back.answers.size() != parsed.answers.size()) __builtin_trap();
  for (std::size_t i = 0; i < back.answers.size(); ++i) {
    if (back.answers[i].keys != parsed.answers[i].keys) __builtin_trap();
  }
}

}  // namespace fuzz_support
