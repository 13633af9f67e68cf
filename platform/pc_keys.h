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

// The Key of Fn in a layer, of Alt with a letter or a digit: the rows below.
constexpr Key function_key(const FunctionKeyLayer& layer, int n) {
  return extended_key(function_key_scan(layer, n));
}
constexpr Key alt_letter(char letter) { return extended_key(letter_scan(letter)); }
constexpr Key alt_digit(char digit) { return extended_key(alt_digit_scan(digit)); }

// Every named key, one row each. Where two names give one Key (Enter and
// Ctrl+M), the first row is the key's own name. In the header, so that a
// look-up table over the names can be made at compile time.
inline constexpr std::array kNamedKeys{
    // Keys that yield a character
    NamedKey{"Enter", Key{13, 0}, "", ""},
    NamedKey{"Esc", Key{27, 0}, "", ""},
    NamedKey{"Tab", Key{9, 0}, "", ""},
    NamedKey{"Backspace", Key{8, 0}, "kbs", ""},
    NamedKey{"Space", Key{32, 0}, "", ""},
    // The editing and cursor keys
    NamedKey{"Ins", extended_key(kScanIns), "kich1", "\033[2~"},
    NamedKey{"Del", extended_key(kScanDel), "kdch1", "\033[3~"},
    NamedKey{"Home", extended_key(kScanHome), "khome", "\033[H"},
    NamedKey{"End", extended_key(kScanEnd), "kend", "\033[F"},
    NamedKey{"PgUp", extended_key(kScanPgUp), "kpp", "\033[5~"},
    NamedKey{"PgDn", extended_key(kScanPgDn), "knp", "\033[6~"},
    NamedKey{"Up", extended_key(kScanUp), "kcuu1", "\033[A"},
    NamedKey{"Down", extended_key(kScanDown), "kcud1", "\033[B"},
    NamedKey{"Left", extended_key(kScanLeft), "kcub1", "\033[D"},
    NamedKey{"Right", extended_key(kScanRight), "kcuf1", "\033[C"},
    // F1-F12
    NamedKey{"F1", function_key(kFunctionKeys, 1), "kf1", "\033OP"},
    NamedKey{"F2", function_key(kFunctionKeys, 2), "kf2", "\033OQ"},
    NamedKey{"F3", function_key(kFunctionKeys, 3), "kf3", "\033OR"},
    NamedKey{"F4", function_key(kFunctionKeys, 4), "kf4", "\033OS"},
    NamedKey{"F5", function_key(kFunctionKeys, 5), "kf5", "\033[15~"},
    NamedKey{"F6", function_key(kFunctionKeys, 6), "kf6", "\033[17~"},
    NamedKey{"F7", function_key(kFunctionKeys, 7), "kf7", "\033[18~"},
    NamedKey{"F8", function_key(kFunctionKeys, 8), "kf8", "\033[19~"},
    NamedKey{"F9", function_key(kFunctionKeys, 9), "kf9", "\033[20~"},
    NamedKey{"F10", function_key(kFunctionKeys, 10), "kf10", "\033[21~"},
    NamedKey{"F11", function_key(kFunctionKeys, 11), "kf11", "\033[23~"},
    NamedKey{"F12", function_key(kFunctionKeys, 12), "kf12", "\033[24~"},
    // Shift with F1-F12
    NamedKey{"Shift+F1", function_key(kShiftFunctionKeys, 1), "kf13", "\033[1;2P"},
    NamedKey{"Shift+F2", function_key(kShiftFunctionKeys, 2), "kf14", "\033[1;2Q"},
    NamedKey{"Shift+F3", function_key(kShiftFunctionKeys, 3), "kf15", "\033[1;2R"},
    NamedKey{"Shift+F4", function_key(kShiftFunctionKeys, 4), "kf16", "\033[1;2S"},
    NamedKey{"Shift+F5", function_key(kShiftFunctionKeys, 5), "kf17", "\033[15;2~"},
    NamedKey{"Shift+F6", function_key(kShiftFunctionKeys, 6), "kf18", "\033[17;2~"},
    NamedKey{"Shift+F7", function_key(kShiftFunctionKeys, 7), "kf19", "\033[18;2~"},
    NamedKey{"Shift+F8", function_key(kShiftFunctionKeys, 8), "kf20", "\033[19;2~"},
    NamedKey{"Shift+F9", function_key(kShiftFunctionKeys, 9), "kf21", "\033[20;2~"},
    NamedKey{"Shift+F10", function_key(kShiftFunctionKeys, 10), "kf22", "\033[21;2~"},
    NamedKey{"Shift+F11", function_key(kShiftFunctionKeys, 11), "kf23", "\033[23;2~"},
    NamedKey{"Shift+F12", function_key(kShiftFunctionKeys, 12), "kf24", "\033[24;2~"},
    // Ctrl with F1-F12
    NamedKey{"Ctrl+F1", function_key(kCtrlFunctionKeys, 1), "kf25", "\033[1;5P"},
    NamedKey{"Ctrl+F2", function_key(kCtrlFunctionKeys, 2), "kf26", "\033[1;5Q"},
    NamedKey{"Ctrl+F3", function_key(kCtrlFunctionKeys, 3), "kf27", "\033[1;5R"},
    NamedKey{"Ctrl+F4", function_key(kCtrlFunctionKeys, 4), "kf28", "\033[1;5S"},
    NamedKey{"Ctrl+F5", function_key(kCtrlFunctionKeys, 5), "kf29", "\033[15;5~"},
    NamedKey{"Ctrl+F6", function_key(kCtrlFunctionKeys, 6), "kf30", "\033[17;5~"},
    NamedKey{"Ctrl+F7", function_key(kCtrlFunctionKeys, 7), "kf31", "\033[18;5~"},
    NamedKey{"Ctrl+F8", function_key(kCtrlFunctionKeys, 8), "kf32", "\033[19;5~"},
    NamedKey{"Ctrl+F9", function_key(kCtrlFunctionKeys, 9), "kf33", "\033[20;5~"},
    NamedKey{"Ctrl+F10", function_key(kCtrlFunctionKeys, 10), "kf34", "\033[21;5~"},
    NamedKey{"Ctrl+F11", function_key(kCtrlFunctionKeys, 11), "kf35", "\033[23;5~"},
    NamedKey{"Ctrl+F12", function_key(kCtrlFunctionKeys, 12), "kf36", "\033[24;5~"},
    // Alt with F1-F12
    NamedKey{"Alt+F1", function_key(kAltFunctionKeys, 1), "kf49", "\033[1;3P"},
    NamedKey{"Alt+F2", function_key(kAltFunctionKeys, 2), "kf50", "\033[1;3Q"},
    NamedKey{"Alt+F3", function_key(kAltFunctionKeys, 3), "kf51", "\033[1;3R"},
    NamedKey{"Alt+F4", function_key(kAltFunctionKeys, 4), "kf52", "\033[1;3S"},
    NamedKey{"Alt+F5", function_key(kAltFunctionKeys, 5), "kf53", "\033[15;3~"},
    NamedKey{"Alt+F6", function_key(kAltFunctionKeys, 6), "kf54", "\033[17;3~"},
    NamedKey{"Alt+F7", function_key(kAltFunctionKeys, 7), "kf55", "\033[18;3~"},
    NamedKey{"Alt+F8", function_key(kAltFunctionKeys, 8), "kf56", "\033[19;3~"},
    NamedKey{"Alt+F9", function_key(kAltFunctionKeys, 9), "kf57", "\033[20;3~"},
    NamedKey{"Alt+F10", function_key(kAltFunctionKeys, 10), "kf58", "\033[21;3~"},
    NamedKey{"Alt+F11", function_key(kAltFunctionKeys, 11), "kf59", "\033[23;3~"},
    NamedKey{"Alt+F12", function_key(kAltFunctionKeys, 12), "kf60", "\033[24;3~"},
    // Ctrl with the cursor keys, Shift+Tab
    NamedKey{"Ctrl+Left", extended_key(kScanCtrlLeft), "kLFT5", "\033[1;5D"},
    NamedKey{"Ctrl+Right", extended_key(kScanCtrlRight), "kRIT5", "\033[1;5C"},
    NamedKey{"Ctrl+End", extended_key(kScanCtrlEnd), "kEND5", "\033[1;5F"},
    NamedKey{"Ctrl+PgDn", extended_key(kScanCtrlPgDn), "kNXT5", "\033[6;5~"},
    NamedKey{"Ctrl+Home", extended_key(kScanCtrlHome), "kHOM5", "\033[1;5H"},
    NamedKey{"Ctrl+PgUp", extended_key(kScanCtrlPgUp), "kPRV5", "\033[5;5~"},
    NamedKey{"Shift+Tab", extended_key(kScanShiftTab), "kcbt", "\033[Z"},
    // Alt with a letter: the scan code of the letter's key
    NamedKey{"Alt+A", alt_letter('A'), "", "\033a"},
    NamedKey{"Alt+B", alt_letter('B'), "", "\033b"},
    NamedKey{"Alt+C", alt_letter('C'), "", "\033c"},
    NamedKey{"Alt+D", alt_letter('D'), "", "\033d"},
    NamedKey{"Alt+E", alt_letter('E'), "", "\033e"},
    NamedKey{"Alt+F", alt_letter('F'), "", "\033f"},
    NamedKey{"Alt+G", alt_letter('G'), "", "\033g"},
    NamedKey{"Alt+H", alt_letter('H'), "", "\033h"},
    NamedKey{"Alt+I", alt_letter('I'), "", "\033i"},
    NamedKey{"Alt+J", alt_letter('J'), "", "\033j"},
    NamedKey{"Alt+K", alt_letter('K'), "", "\033k"},
    NamedKey{"Alt+L", alt_letter('L'), "", "\033l"},
    NamedKey{"Alt+M", alt_letter('M'), "", "\033m"},
    NamedKey{"Alt+N", alt_letter('N'), "", "\033n"},
    NamedKey{"Alt+O", alt_letter('O'), "", "\033o"},
    NamedKey{"Alt+P", alt_letter('P'), "", "\033p"},
    NamedKey{"Alt+Q", alt_letter('Q'), "", "\033q"},
    NamedKey{"Alt+R", alt_letter('R'), "", "\033r"},
    NamedKey{"Alt+S", alt_letter('S'), "", "\033s"},
    NamedKey{"Alt+T", alt_letter('T'), "", "\033t"},
    NamedKey{"Alt+U", alt_letter('U'), "", "\033u"},
    NamedKey{"Alt+V", alt_letter('V'), "", "\033v"},
    NamedKey{"Alt+W", alt_letter('W'), "", "\033w"},
    NamedKey{"Alt+X", alt_letter('X'), "", "\033x"},
    NamedKey{"Alt+Y", alt_letter('Y'), "", "\033y"},
    NamedKey{"Alt+Z", alt_letter('Z'), "", "\033z"},
    // Alt with a digit
    NamedKey{"Alt+1", alt_digit('1'), "", "\0331"},
    NamedKey{"Alt+2", alt_digit('2'), "", "\0332"},
    NamedKey{"Alt+3", alt_digit('3'), "", "\0333"},
    NamedKey{"Alt+4", alt_digit('4'), "", "\0334"},
    NamedKey{"Alt+5", alt_digit('5'), "", "\0335"},
    NamedKey{"Alt+6", alt_digit('6'), "", "\0336"},
    NamedKey{"Alt+7", alt_digit('7'), "", "\0337"},
    NamedKey{"Alt+8", alt_digit('8'), "", "\0338"},
    NamedKey{"Alt+9", alt_digit('9'), "", "\0339"},
    NamedKey{"Alt+0", alt_digit('0'), "", "\0330"},
    // Ctrl with a letter: codes 1-26 (Ctrl+H, I, M repeat Backspace, Tab, Enter)
    NamedKey{"Ctrl+A", Key{1, 0}, "", ""},
    NamedKey{"Ctrl+B", Key{2, 0}, "", ""},
    NamedKey{"Ctrl+C", Key{3, 0}, "", ""},
    NamedKey{"Ctrl+D", Key{4, 0}, "", ""},
    NamedKey{"Ctrl+E", Key{5, 0}, "", ""},
    NamedKey{"Ctrl+F", Key{6, 0}, "", ""},
    NamedKey{"Ctrl+G", Key{7, 0}, "", ""},
    NamedKey{"Ctrl+H", Key{8, 0}, "", ""},
    NamedKey{"Ctrl+I", Key{9, 0}, "", ""},
    NamedKey{"Ctrl+J", Key{10, 0}, "", ""},
    NamedKey{"Ctrl+K", Key{11, 0}, "", ""},
    NamedKey{"Ctrl+L", Key{12, 0}, "", ""},
    NamedKey{"Ctrl+M", Key{13, 0}, "", ""},
    NamedKey{"Ctrl+N", Key{14, 0}, "", ""},
    NamedKey{"Ctrl+O", Key{15, 0}, "", ""},
    NamedKey{"Ctrl+P", Key{16, 0}, "", ""},
    NamedKey{"Ctrl+Q", Key{17, 0}, "", ""},
    NamedKey{"Ctrl+R", Key{18, 0}, "", ""},
    NamedKey{"Ctrl+S", Key{19, 0}, "", ""},
    NamedKey{"Ctrl+T", Key{20, 0}, "", ""},
    NamedKey{"Ctrl+U", Key{21, 0}, "", ""},
    NamedKey{"Ctrl+V", Key{22, 0}, "", ""},
    NamedKey{"Ctrl+W", Key{23, 0}, "", ""},
    NamedKey{"Ctrl+X", Key{24, 0}, "", ""},
    NamedKey{"Ctrl+Y", Key{25, 0}, "", ""},
    NamedKey{"Ctrl+Z", Key{26, 0}, "", ""},
    // The numeric keypad in keypad-transmit mode, taken as the PC gives it
    // with NumLock on: the digits and operators are characters, Enter is Enter.
    // terminfo names the corner and centre keys and, as extensions, the rest.
    NamedKey{"KP0", Key{'0', 0}, "kpZRO", "\033Op"},
    NamedKey{"KP1", Key{'1', 0}, "kc1", "\033Oq"},
    NamedKey{"KP2", Key{'2', 0}, "", "\033Or"},
    NamedKey{"KP3", Key{'3', 0}, "kc3", "\033Os"},
    NamedKey{"KP4", Key{'4', 0}, "", "\033Ot"},
    NamedKey{"KP5", Key{'5', 0}, "kb2", "\033Ou"},
    NamedKey{"KP6", Key{'6', 0}, "", "\033Ov"},
    NamedKey{"KP7", Key{'7', 0}, "ka1", "\033Ow"},
    NamedKey{"KP8", Key{'8', 0}, "", "\033Ox"},
    NamedKey{"KP9", Key{'9', 0}, "ka3", "\033Oy"},
    NamedKey{"KP+", Key{'+', 0}, "kpADD", "\033Ok"},
    NamedKey{"KP-", Key{'-', 0}, "kpSUB", "\033Om"},
    NamedKey{"KP*", Key{'*', 0}, "kpMUL", "\033Oj"},
    NamedKey{"KP/", Key{'/', 0}, "kpDIV", "\033Oo"},
    NamedKey{"KP.", Key{'.', 0}, "kpDOT", "\033On"},
    NamedKey{"KP,", Key{',', 0}, "kpCMA", "\033Ol"},
    NamedKey{"KP=", Key{'=', 0}, "", "\033OX"},
    NamedKey{"KPEnter", Key{13, 0}, "kent", "\033OM"},
    // The other Ctrl keys
    NamedKey{"Ctrl+2", extended_key(kScanCtrl2), "", ""},
    NamedKey{"Ctrl+\\", Key{28, 0}, "", ""},
    NamedKey{"Ctrl+]", Key{29, 0}, "", ""},
    NamedKey{"Ctrl+Enter", Key{10, 0}, "", ""},
    NamedKey{"Ctrl+Break", extended_key(kScanCtrlBreak), "", ""},
};

// The rows of kNamedKeys.
constexpr std::span<const NamedKey> named_keys() { return kNamedKeys; }
// The row of a name, ignoring case; nullptr for an unknown name.
const NamedKey* find_named_key(std::string_view name);
// The first row that gives key; nullptr when no row does.
const NamedKey* find_key_name(Key key);
