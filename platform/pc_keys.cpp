// The table of named PC keys and the look-ups on it.

#include "platform/pc_keys.h"

#include <array>

namespace {

constexpr std::array kNamedKeys{
    // Keys that yield a character
    NamedKey{"Enter", Key{13, 0}, "", ""},
    NamedKey{"Esc", Key{27, 0}, "", ""},
    NamedKey{"Tab", Key{9, 0}, "", ""},
    NamedKey{"Backspace", Key{8, 0}, "kbs", ""},
    NamedKey{"Space", Key{32, 0}, "", ""},
    // The editing and cursor keys
    NamedKey{"Ins", Key{0, 82}, "kich1", "\033[2~"},
    NamedKey{"Del", Key{0, 83}, "kdch1", "\033[3~"},
    NamedKey{"Home", Key{0, 71}, "khome", "\033[H"},
    NamedKey{"End", Key{0, 79}, "kend", "\033[F"},
    NamedKey{"PgUp", Key{0, 73}, "kpp", "\033[5~"},
    NamedKey{"PgDn", Key{0, 81}, "knp", "\033[6~"},
    NamedKey{"Up", Key{0, 72}, "kcuu1", "\033[A"},
    NamedKey{"Down", Key{0, 80}, "kcud1", "\033[B"},
    NamedKey{"Left", Key{0, 75}, "kcub1", "\033[D"},
    NamedKey{"Right", Key{0, 77}, "kcuf1", "\033[C"},
    // F1-F12: scan 59-68, 133, 134
    NamedKey{"F1", Key{0, 59}, "kf1", "\033OP"},
    NamedKey{"F2", Key{0, 60}, "kf2", "\033OQ"},
    NamedKey{"F3", Key{0, 61}, "kf3", "\033OR"},
    NamedKey{"F4", Key{0, 62}, "kf4", "\033OS"},
    NamedKey{"F5", Key{0, 63}, "kf5", "\033[15~"},
    NamedKey{"F6", Key{0, 64}, "kf6", "\033[17~"},
    NamedKey{"F7", Key{0, 65}, "kf7", "\033[18~"},
    NamedKey{"F8", Key{0, 66}, "kf8", "\033[19~"},
    NamedKey{"F9", Key{0, 67}, "kf9", "\033[20~"},
    NamedKey{"F10", Key{0, 68}, "kf10", "\033[21~"},
    NamedKey{"F11", Key{0, 133}, "kf11", "\033[23~"},
    NamedKey{"F12", Key{0, 134}, "kf12", "\033[24~"},
    // Shift with F1-F12: scan 84-93, 135, 136
    NamedKey{"Shift+F1", Key{0, 84}, "kf13", "\033[1;2P"},
    NamedKey{"Shift+F2", Key{0, 85}, "kf14", "\033[1;2Q"},
    NamedKey{"Shift+F3", Key{0, 86}, "kf15", "\033[1;2R"},
    NamedKey{"Shift+F4", Key{0, 87}, "kf16", "\033[1;2S"},
    NamedKey{"Shift+F5", Key{0, 88}, "kf17", "\033[15;2~"},
    NamedKey{"Shift+F6", Key{0, 89}, "kf18", "\033[17;2~"},
    NamedKey{"Shift+F7", Key{0, 90}, "kf19", "\033[18;2~"},
    NamedKey{"Shift+F8", Key{0, 91}, "kf20", "\033[19;2~"},
    NamedKey{"Shift+F9", Key{0, 92}, "kf21", "\033[20;2~"},
    NamedKey{"Shift+F10", Key{0, 93}, "kf22", "\033[21;2~"},
    NamedKey{"Shift+F11", Key{0, 135}, "kf23", "\033[23;2~"},
    NamedKey{"Shift+F12", Key{0, 136}, "kf24", "\033[24;2~"},
    // Ctrl with F1-F12: scan 94-103, 137, 138
    NamedKey{"Ctrl+F1", Key{0, 94}, "kf25", "\033[1;5P"},
    NamedKey{"Ctrl+F2", Key{0, 95}, "kf26", "\033[1;5Q"},
    NamedKey{"Ctrl+F3", Key{0, 96}, "kf27", "\033[1;5R"},
    NamedKey{"Ctrl+F4", Key{0, 97}, "kf28", "\033[1;5S"},
    NamedKey{"Ctrl+F5", Key{0, 98}, "kf29", "\033[15;5~"},
    NamedKey{"Ctrl+F6", Key{0, 99}, "kf30", "\033[17;5~"},
    NamedKey{"Ctrl+F7", Key{0, 100}, "kf31", "\033[18;5~"},
    NamedKey{"Ctrl+F8", Key{0, 101}, "kf32", "\033[19;5~"},
    NamedKey{"Ctrl+F9", Key{0, 102}, "kf33", "\033[20;5~"},
    NamedKey{"Ctrl+F10", Key{0, 103}, "kf34", "\033[21;5~"},
    NamedKey{"Ctrl+F11", Key{0, 137}, "kf35", "\033[23;5~"},
    NamedKey{"Ctrl+F12", Key{0, 138}, "kf36", "\033[24;5~"},
    // Alt with F1-F12: scan 104-113, 139, 140
    NamedKey{"Alt+F1", Key{0, 104}, "kf49", "\033[1;3P"},
    NamedKey{"Alt+F2", Key{0, 105}, "kf50", "\033[1;3Q"},
    NamedKey{"Alt+F3", Key{0, 106}, "kf51", "\033[1;3R"},
    NamedKey{"Alt+F4", Key{0, 107}, "kf52", "\033[1;3S"},
    NamedKey{"Alt+F5", Key{0, 108}, "kf53", "\033[15;3~"},
    NamedKey{"Alt+F6", Key{0, 109}, "kf54", "\033[17;3~"},
    NamedKey{"Alt+F7", Key{0, 110}, "kf55", "\033[18;3~"},
    NamedKey{"Alt+F8", Key{0, 111}, "kf56", "\033[19;3~"},
    NamedKey{"Alt+F9", Key{0, 112}, "kf57", "\033[20;3~"},
    NamedKey{"Alt+F10", Key{0, 113}, "kf58", "\033[21;3~"},
    NamedKey{"Alt+F11", Key{0, 139}, "kf59", "\033[23;3~"},
    NamedKey{"Alt+F12", Key{0, 140}, "kf60", "\033[24;3~"},
    // Ctrl with the cursor keys, Shift+Tab
    NamedKey{"Ctrl+Left", Key{0, 115}, "kLFT5", "\033[1;5D"},
    NamedKey{"Ctrl+Right", Key{0, 116}, "kRIT5", "\033[1;5C"},
    NamedKey{"Ctrl+End", Key{0, 117}, "kEND5", "\033[1;5F"},
    NamedKey{"Ctrl+PgDn", Key{0, 118}, "kNXT5", "\033[6;5~"},
    NamedKey{"Ctrl+Home", Key{0, 119}, "kHOM5", "\033[1;5H"},
    NamedKey{"Ctrl+PgUp", Key{0, 132}, "kPRV5", "\033[5;5~"},
    NamedKey{"Shift+Tab", Key{0, 15}, "kcbt", "\033[Z"},
    // Alt with a letter: the scan code of the letter's key
    NamedKey{"Alt+A", Key{0, 30}, "", "\033a"},
    NamedKey{"Alt+B", Key{0, 48}, "", "\033b"},
    NamedKey{"Alt+C", Key{0, 46}, "", "\033c"},
    NamedKey{"Alt+D", Key{0, 32}, "", "\033d"},
    NamedKey{"Alt+E", Key{0, 18}, "", "\033e"},
    NamedKey{"Alt+F", Key{0, 33}, "", "\033f"},
    NamedKey{"Alt+G", Key{0, 34}, "", "\033g"},
    NamedKey{"Alt+H", Key{0, 35}, "", "\033h"},
    NamedKey{"Alt+I", Key{0, 23}, "", "\033i"},
    NamedKey{"Alt+J", Key{0, 36}, "", "\033j"},
    NamedKey{"Alt+K", Key{0, 37}, "", "\033k"},
    NamedKey{"Alt+L", Key{0, 38}, "", "\033l"},
    NamedKey{"Alt+M", Key{0, 50}, "", "\033m"},
    NamedKey{"Alt+N", Key{0, 49}, "", "\033n"},
    NamedKey{"Alt+O", Key{0, 24}, "", "\033o"},
    NamedKey{"Alt+P", Key{0, 25}, "", "\033p"},
    NamedKey{"Alt+Q", Key{0, 16}, "", "\033q"},
    NamedKey{"Alt+R", Key{0, 19}, "", "\033r"},
    NamedKey{"Alt+S", Key{0, 31}, "", "\033s"},
    NamedKey{"Alt+T", Key{0, 20}, "", "\033t"},
    NamedKey{"Alt+U", Key{0, 22}, "", "\033u"},
    NamedKey{"Alt+V", Key{0, 47}, "", "\033v"},
    NamedKey{"Alt+W", Key{0, 17}, "", "\033w"},
    NamedKey{"Alt+X", Key{0, 45}, "", "\033x"},
    NamedKey{"Alt+Y", Key{0, 21}, "", "\033y"},
    NamedKey{"Alt+Z", Key{0, 44}, "", "\033z"},
    // Alt with a digit: scan 120-129 for 1-9, 0
    NamedKey{"Alt+1", Key{0, 120}, "", "\0331"},
    NamedKey{"Alt+2", Key{0, 121}, "", "\0332"},
    NamedKey{"Alt+3", Key{0, 122}, "", "\0333"},
    NamedKey{"Alt+4", Key{0, 123}, "", "\0334"},
    NamedKey{"Alt+5", Key{0, 124}, "", "\0335"},
    NamedKey{"Alt+6", Key{0, 125}, "", "\0336"},
    NamedKey{"Alt+7", Key{0, 126}, "", "\0337"},
    NamedKey{"Alt+8", Key{0, 127}, "", "\0338"},
    NamedKey{"Alt+9", Key{0, 128}, "", "\0339"},
    NamedKey{"Alt+0", Key{0, 129}, "", "\0330"},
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
    NamedKey{"Ctrl+2", Key{0, 3}, "", ""},
    NamedKey{"Ctrl+\\", Key{28, 0}, "", ""},
    NamedKey{"Ctrl+]", Key{29, 0}, "", ""},
    NamedKey{"Ctrl+Enter", Key{10, 0}, "", ""},
    NamedKey{"Ctrl+Break", Key{0, 0}, "", ""},
};

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const NamedKey> named_keys() { return kNamedKeys; }

const NamedKey* find_named_key(std::string_view name) {
  for (const NamedKey& row : kNamedKeys) {
    if (same_name(row.name, name)) return &row;
  }
  return nullptr;
}

const NamedKey* find_key_name(Key key) {
  for (const NamedKey& row : kNamedKeys) {
    if (row.key == key) return &row;
  }
  return nullptr;
}
