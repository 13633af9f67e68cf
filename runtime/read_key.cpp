// The key read: which PC keys reach the program, and the waits for a key.

#include <array>

#include "runtime/console.h"

namespace {

struct ScanRange {
  std::uint8_t first;
  std::uint8_t last;
};

// The extended keys that read_key reports as NUL and the scan code.
constexpr std::array kReportedScans{
    ScanRange{3, 3},      // Ctrl+2
    ScanRange{16, 25},    // Alt+Q..P
    ScanRange{30, 38},    // Alt+A..L
    ScanRange{44, 50},    // Alt+Z..M
    ScanRange{59, 68},    // F1-F10
    ScanRange{71, 72},    // Home, Up
    ScanRange{75, 75},    // Left
    ScanRange{77, 77},    // Right
    ScanRange{79, 80},    // End, Down
    ScanRange{82, 83},    // Ins, Del
    ScanRange{84, 113},   // Shift, Ctrl, Alt with F1-F10
    ScanRange{115, 119},  // Ctrl with Left, Right, End, Page Down, Home
    ScanRange{133, 140},  // F11, F12, and with Shift, Ctrl, Alt
};

}  // namespace

bool is_reported_extended_key(std::uint8_t scan) {
  for (ScanRange range : kReportedScans) {
    if (scan >= range.first && scan <= range.last) return true;
  }
  return false;
}

Text key_text(Key key) {
  if (key.code != 0) return Text(1, static_cast<char>(key.code));
  if (!is_reported_extended_key(key.scan)) return {};
  return Text{'\0', static_cast<char>(key.scan)};
}

Text read_key(Console& console) {
  present(console);
  std::optional<Key> key = console.keyboard.poll();
  return key ? key_text(*key) : Text{};
}

Key wait_key(Console& console) {
  present(console);
  return console.keyboard.wait();
}
