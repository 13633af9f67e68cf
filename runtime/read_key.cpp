// The key read: which PC keys reach the program, and the waits for a key.

#include <array>

#include "platform/pc_keys.h"
#include "runtime/console.h"

namespace {

// The extended keys that read_key reports as NUL and the scan code.
constexpr std::array kReportedScans{
    ScanRange{kScanCtrl2, kScanCtrl2},
    kLetterRows[0].scans(),  // Alt with a letter, row by row
    kLetterRows[1].scans(),
    kLetterRows[2].scans(),
    kFunctionKeys.f1_to_f10,
    ScanRange{kScanHome, kScanUp},
    ScanRange{kScanLeft, kScanLeft},
    ScanRange{kScanRight, kScanRight},
    ScanRange{kScanEnd, kScanDown},
    ScanRange{kScanIns, kScanDel},
    // Shift, Ctrl, Alt with F1-F10: three runs that follow each other
    ScanRange{kShiftFunctionKeys.f1_to_f10.first, kAltFunctionKeys.f1_to_f10.last},
    // Ctrl with Left, Right, End, Page Down, Home
    ScanRange{kScanCtrlLeft, kScanCtrlHome},
    // F11, F12 and their Shift, Ctrl, Alt layers, one run
    ScanRange{kFunctionKeys.f11_f12.first, kAltFunctionKeys.f11_f12.last},
};

}  // namespace

bool is_reported_extended_key(std::uint8_t scan) {
  for (ScanRange range : kReportedScans) {
    if (range.holds(scan)) return true;
  }
  return false;
}

Text key_text(Key key) {
  if (key.code != 0) return Text(1, static_cast<char>(key.code));
  if (!is_reported_extended_key(key.scan)) return {};
  return Text{'\0', static_cast<char>(key.scan)};
}

Text read_key(Console& console) {
  console.display.waiting(WaitKind::typed_ahead);
  present(console);
  std::optional<Key> key = console.keyboard.poll();
  return key ? key_text(*key) : Text{};
}

Key wait_key(Console& console, WaitKind kind) {
  console.display.waiting(kind);
  // Always shown, even unchanged: the display was told this show is the wait's.
  present(console);
  return console.keyboard.wait();
}

Key take_key(Console& console) {
  console.display.waiting(WaitKind::key);
  present(console);
  if (std::optional<Key> waiting = console.keyboard.poll()) return *waiting;
  return console.keyboard.wait();
}

void tell_question(Console& console, Question q) { console.keyboard.asking(q); }

void tell_answer_taken(Console& console, Question q, std::string_view answer) {
  console.keyboard.answer_taken(q, answer);
}
