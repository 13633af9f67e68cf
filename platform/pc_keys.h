#pragma once
// The named PC keys: one table that gives each key its response-file name,
// its Key, and the sequences a terminal sends for it.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/keyboard.h"

// The scan codes of the extended keys, named once: the table below, the line
// editor, read_key and the terminal decoder all speak of keys by these names.
constexpr std::uint8_t kScanCtrlBreak = 0;  // with code 0, as in the PC's keyboard buffer
constexpr std::uint8_t kScanCtrl2 = 3;
constexpr std::uint8_t kScanShiftTab = 15;
constexpr std::uint8_t kScanHome = 71;
constexpr std::uint8_t kScanUp = 72;
constexpr std::uint8_t kScanPgUp = 73;
constexpr std::uint8_t kScanLeft = 75;
constexpr std::uint8_t kScanRight = 77;
constexpr std::uint8_t kScanEnd = 79;
constexpr std::uint8_t kScanDown = 80;
constexpr std::uint8_t kScanPgDn = 81;
constexpr std::uint8_t kScanIns = 82;
constexpr std::uint8_t kScanDel = 83;
constexpr std::uint8_t kScanCtrlLeft = 115;
constexpr std::uint8_t kScanCtrlRight = 116;
constexpr std::uint8_t kScanCtrlEnd = 117;
constexpr std::uint8_t kScanCtrlPgDn = 118;
constexpr std::uint8_t kScanCtrlHome = 119;
constexpr std::uint8_t kScanCtrlPgUp = 132;

// Scan codes first..last.
struct ScanRange {
  std::uint8_t first;
  std::uint8_t last;
  constexpr bool holds(std::uint8_t scan) const { return scan >= first && scan <= last; }
};

// F1-F12 in one of the four layers (plain, Shift, Ctrl, Alt): F1-F10 are one
// run, F11 and F12 a later one, added to the keyboard after the rest.
struct FunctionKeyLayer {
  ScanRange f1_to_f10;
  ScanRange f11_f12;
};
constexpr FunctionKeyLayer kFunctionKeys{{59, 68}, {133, 134}};
constexpr FunctionKeyLayer kShiftFunctionKeys{{84, 93}, {135, 136}};
constexpr FunctionKeyLayer kCtrlFunctionKeys{{94, 103}, {137, 138}};
constexpr FunctionKeyLayer kAltFunctionKeys{{104, 113}, {139, 140}};

// The scan code of Fn, n 1-12, in a layer.
constexpr std::uint8_t function_key_scan(const FunctionKeyLayer& layer, int n) {
  return static_cast<std::uint8_t>(n <= 10 ? layer.f1_to_f10.first + n - 1 : layer.f11_f12.first + n - 11);
}
// Which Fn (1-12) of the layer scan is; 0 for none of them.
constexpr int function_key_number(const FunctionKeyLayer& layer, std::uint8_t scan) {
  if (layer.f1_to_f10.holds(scan)) return scan - layer.f1_to_f10.first + 1;
  if (layer.f11_f12.holds(scan)) return scan - layer.f11_f12.first + 11;
  return 0;
}

// Alt with a letter gives the scan code of the letter's key; the keys' codes
// run along the three letter rows of the keyboard.
struct LetterRow {
  std::string_view letters;  // upper case, left to right
  std::uint8_t first_scan;   // the scan code of the row's first key
  constexpr ScanRange scans() const {
    return ScanRange{first_scan, static_cast<std::uint8_t>(first_scan + letters.size() - 1)};
  }
};
constexpr std::array kLetterRows{LetterRow{"QWERTYUIOP", 16}, LetterRow{"ASDFGHJKL", 30},
                                 LetterRow{"ZXCVBNM", 44}};

// The scan code of the key of an upper-case letter; 0 for anything else.
constexpr std::uint8_t letter_scan(char letter) {
  for (const LetterRow& row : kLetterRows) {
    std::size_t at = row.letters.find(letter);
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.first_scan + at);
  }
  return 0;
}

// Alt with a digit: 1-9 then 0, in the order of the keyboard's top row.
constexpr ScanRange kAltDigits{120, 129};
// The scan code of Alt with the digit '0'-'9'.
constexpr std::uint8_t alt_digit_scan(char digit) {
  return digit == '0' ? kAltDigits.last : static_cast<std::uint8_t>(kAltDigits.first + (digit - '1'));
}

struct NamedKey {
  std::string_view name;      // as written in a response file: "F1", "Ctrl+Left", "Alt+X"
  Key key;                    // what the PC keyboard delivers
  std::string_view terminfo;  // capability name of the key's sequence ("kf1"); "" for none
  std::string_view xterm;     // xterm's sequence as a fallback; "" for a key that is a plain byte
};

// Every named key, one row each. Where two names give one Key (Enter and
// Ctrl+M), the first row is the key's own name.
std::span<const NamedKey> named_keys();
// The row of a name, ignoring case; nullptr for an unknown name.
const NamedKey* find_named_key(std::string_view name);
// The first row that gives key; nullptr when no row does.
const NamedKey* find_key_name(Key key);
