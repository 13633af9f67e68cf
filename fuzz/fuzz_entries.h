#pragma once
// One input of each fuzz target. The fuzzers and the regression test share
// these, so a kept crash input runs exactly as it ran under the fuzzer.
// Run-time errors are the expected answer to bad input; anything else (a
// crash, a hang, undefined behaviour, another exception) is a fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/host_options.h"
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
#include "host/keys/response_parser.h"
#include "host/keys/response_steps.h"
#include "host/lines/answer_line.h"
#include "host/lines/lines_display.h"
#include "host/lines/transcript.h"
#include "host/text/cp437.h"
#include "host/keys/scripted_keyboard.h"
#include "host/log/logfmt.h"
#include "runtime/dos_names.h"
#include "runtime/line_editor.h"
#include "runtime/run_time_error.h"
#include "runtime/runtime.h"
#include "runtime/text.h"
#include "tests/support/log_reader.h"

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


// Typed input cut into lines in chunks of any size, each line made into
// codes: never more than a line entry holds, never a NUL, a line end or an
// ESC among them, and every line held within its bound.
inline void answer_line_one_input(const std::uint8_t* data, std::size_t size) {
  LineBuffer buffer;
  ByteReader in{data, size};
  auto check = [](const std::string& line) {
    if (line.size() > 8 * kLongestAnswer) __builtin_trap();
    const std::string codes = answer_codes(line);
    if (codes.size() > kLongestAnswer) __builtin_trap();
    for (char c : codes) {
      if (c == '\0' || c == '\n' || c == '\r' || c == '\x1b') __builtin_trap();
    }
  };
  while (!in.done()) {
    buffer.feed(in.take(in.next() % 64 + 1));
    while (std::optional<std::string> line = buffer.take_line()) check(*line);
  }
  if (std::optional<std::string> rest = buffer.take_rest()) check(*rest);
  if (buffer.take_rest() || buffer.take_line()) __builtin_trap();
}

// The transcript only ever writes UTF-8 text: no escape sequence, no
// carriage return, no control byte but the line end and the bell.
inline void expect_plain_text(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto b = static_cast<std::uint8_t>(text[at]);
    if (b < 0x80) {
      if (b < 0x20 && b != '\n' && b != '\a') __builtin_trap();
      if (b == 0x7F) __builtin_trap();
      ++at;
      continue;
    }
    const std::optional<Utf8Char> c = decode_utf8(text.substr(at, 4));
    if (!c) __builtin_trap();
    at += c->length;
  }
}

// The console operations of console_one_input told by the line frontend:
// its transcript stays plain text whatever the cells hold.
inline void transcript_one_input(const std::uint8_t* data, std::size_t size) {
  std::string out;
  const bool echo_answers = (size & 1) != 0;
  Transcript transcript([&](std::string_view text) { out += text; }, echo_answers);
  LinesDisplay display(transcript);
  LinesBell bell(transcript);
  ScriptedKeyboard keys;
  TranscribedKeyboard keyboard(keys, transcript);
  Console console{display, keyboard, bell, CellGrid{}, ConsoleState{}, {}};
  ByteReader in{data, size};
  while (!in.done()) {
    try {
      switch (in.next() % 8) {
        case 0: print_char(console, in.next()); break;
        case 1: print_text(console, in.take(in.next() % 120), in.next() % 2 ? LineEnd::yes : LineEnd::no); break;
        case 2: set_cursor(console, in.next() % 25 + 1, in.next() % 80 + 1); break;
        case 3: set_colors(console, in.next() % 32, in.next() % 16, in.next() % 16); break;
        case 4: clear_screen(console); break;
        case 5: {
          Overlay overlay{in.next() % 25 + 1, 1, {}, CopyShare{in.next() % 128, in.next() * 40}};
          for (char c : in.take(in.next() % 40)) overlay.cells.push_back(Cell{static_cast<std::uint8_t>(c), 7});
          display.show_overlay(overlay);
          if (in.next() % 2) display.clear_overlay();
          break;
        }
        case 6: {
          keys.feed(KeyBurst{in.next() != 0 ? character_key(in.next()) : extended_key(in.next())});
          try {
            (void)wait_key(console);
          } catch (const KeyboardClosed&) {
          }
          break;
        }
        case 7: {
          const std::string_view prompt = in.take(in.next() % 100);
          KeyBurst line;
          for (int n = in.next() % 40; n > 0 && !in.done(); --n) line.push_back(character_key(in.next() | 1));
          line.push_back(character_key(13));
          keys.flush();
          for (Key key : line) keys.feed(KeyBurst{key});
          try {
            (void)enter_line(console, prompt);
          } catch (const BreakRequested&) {
          } catch (const KeyboardClosed&) {
          }
          while (keys.keys_left() > 0) keys.wait();
          break;
        }
      }
    } catch (const RunTimeError& e) {
      if (e.number != 5) __builtin_trap();
    }
    present(console);
  }
  transcript.finish();
  expect_plain_text(out);
  // The shell's prompt starts on a line of its own: a bell may follow the
  // last line end. (Where the terminal echoes the answers, it ends their lines.)
  const std::size_t last = out.find_last_not_of('\a');
  if (echo_answers && last != std::string::npos && out[last] != '\n') __builtin_trap();
}

// What a keyboard gives for a round of waits, polls and flushes picked by
// ops, as the keys' codes (and 256 for none, 257 for a flush, 258 for the
// end). Every fourth is a wait, so that the round ends.
inline std::vector<int> keyboard_round(ScriptedKeyboard& keyboard, std::uint8_t ops) {
  std::vector<int> out;
  for (unsigned turn = 0;; ++turn) {
    out.push_back(static_cast<int>(keyboard.keys_left() % 1000));
    switch (turn % 4 == 3 ? 3 : (ops >> (2 * (turn % 4))) & 3) {
      case 0:
        if (const std::optional<Key> key = keyboard.poll()) {
          out.push_back(key->code << 8 | key->scan);
        } else {
          out.push_back(256);
        }
        break;
      case 1:
        keyboard.flush();
        out.push_back(257);
        break;
      default:
        try {
          const Key key = keyboard.wait();
          out.push_back(key.code << 8 | key.scan);
        } catch (const KeyboardClosed&) {
          out.push_back(258);
          return out;
        }
    }
  }
}

// The response-file text read a piece at a time, as --keys files are checked
// and played: the first byte picks the piece size, the second the keyboard's
// round, the rest is the text. In pieces the text gives what it gives whole
// (the error and its place, the key count, the steps), so does the check
// alone, and the keyboard played from it delivers what one fed the whole
// script delivers.
inline void response_stream_one_input(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::size_t piece = 1 + data[0] % 80;
  const std::uint8_t ops = data[1];
  const std::string text(as_text(data + 2, size - 2));

  ResponseParser whole;
  std::vector<ScriptStep> whole_steps;
  whole.parse(text, true, &whole_steps);

  MemoryText memory(text);
  ResponseParser cut;
  std::vector<ScriptStep> cut_steps;
  PieceReader reader(memory, text.size(), piece);
  while (!cut.finished()) {
    if (reader.step(cut, &cut_steps) != 0) __builtin_trap();
  }
  const auto place = [](const ResponseParser& p) {
    return p.error() ? describe(*p.error()) : std::string();
  };
  if (place(cut) != place(whole) || cut.keys() != whole.keys() || cut_steps != whole_steps) __builtin_trap();

  // The check parses apart from the play: it must find the same error, at
  // the same place, after the same keys.
  const ResponseCheck check = check_response_text(memory, text.size(), piece);
  const std::string check_place = check.error ? describe(*check.error) : std::string();
  if (check_place != place(whole) || check.keys != whole.keys() ||
      check.bytes != (whole.error() ? check.bytes : text.size())) {
    __builtin_trap();
  }
  if (check.error) return;

  ScriptedKeyboard streamed;
  streamed.feed(std::make_unique<ResponseSteps>(std::make_unique<MemoryText>(text), check, piece));
  ScriptedKeyboard scripted;
  const ResponseFile parsed = parse_response_file(text);
  if (parsed.error || parsed.keys.keys() != whole.keys()) __builtin_trap();
  scripted.feed(parsed.keys);
  if (keyboard_round(streamed, ops) != keyboard_round(scripted, ops)) __builtin_trap();
}

// The host options on any command line: the input's NUL-separated pieces
// are the arguments. Either one error line, or options that hold together:
// each drive once, a current drive that is mounted or the default A. The
// same arguments parse the same way a second time.
inline void host_options_one_input(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"vezovoda"};
  std::string_view rest = as_text(data, size);
  for (std::size_t nul; (nul = rest.find('\0')) != std::string_view::npos; rest.remove_prefix(nul + 1)) {
    args.emplace_back(rest.substr(0, nul));
  }
  args.emplace_back(rest);
  const auto parse = [&args] {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return parse_host_options(static_cast<int>(args.size()), argv.data());
  };
  const ParsedOptions first = parse();
  const ParsedOptions again = parse();
  if (first.error != again.error || first.options.drives.size() != again.options.drives.size()) __builtin_trap();
  if (!first.error.empty()) return;
  const HostOptions& o = first.options;
  if (o.drives.empty()) __builtin_trap();
  bool current_mounted = false;
  for (std::size_t i = 0; i < o.drives.size(); ++i) {
    const DriveMount& d = o.drives[i];
    if (d.letter < 'A' || d.letter > 'Z') __builtin_trap();
    if (d.no_diskette != d.folder.empty()) __builtin_trap();
    for (std::size_t j = 0; j < i; ++j) {
      if (o.drives[j].letter == d.letter) __builtin_trap();
    }
    current_mounted = current_mounted || d.letter == o.current_drive;
  }
  if (!current_mounted && o.current_drive != 'A') __builtin_trap();
}

// The log's line form on any values: written, then read back by the strict
// reader, each value the same bytes, the line one line.
inline void logfmt_one_input(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view kKeys[] = {"text", "path", "message", "dest_path", "reason"};
  std::vector<LogPair> pairs;
  ByteReader in{data, size};
  while (!in.done()) {
    const std::string key(kKeys[in.next() % std::size(kKeys)]);
    pairs.emplace_back(key, std::string(in.take(in.next())));
  }
  const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(
      (static_cast<std::int64_t>(size) * 7919) % (std::int64_t{1} << 42)));
  const std::string line = logfmt_line(when, "fuzz", pairs);
  if (line.empty() || line.back() != '\n' || std::count(line.begin(), line.end(), '\n') != 1) __builtin_trap();
  const std::optional<log_test::LogLine> read = log_test::read_log_line(std::string_view(line).substr(0, line.size() - 1));
  if (!read || read->event != "fuzz" || !log_test::is_iso_time_ms(read->time)) __builtin_trap();
  if (read->fields != pairs) __builtin_trap();
}

}  // namespace fuzz_support
