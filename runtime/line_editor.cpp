// Line entry: the prompt, the editor with its key table, the echo on the
// screen, the answer rules and "Redo from start".

#include "runtime/line_editor.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/pc_keys.h"
#include "runtime/stop_text.h"

namespace {

constexpr std::size_t kMaxLine = 255;

enum class Action : std::uint8_t {
  type,           // a character key: overwrite or insert
  finish,         // Enter
  erase_line,     // Esc, Ctrl+U
  backspace,
  delete_char,    // Del
  left,           // Left, Ctrl+]
  right,          // Right, Ctrl+\ .
  home,           // Home, Ctrl+K
  end,            // End, Ctrl+N
  word_left,      // Ctrl+Left, Ctrl+B
  word_right,     // Ctrl+Right, Ctrl+F
  erase_to_end,   // Ctrl+End, Ctrl+E
  toggle_insert,  // Ins, Ctrl+R
  tab,
  toggle_labels,  // Ctrl+T
  ignore,         // F1-F12, Ctrl+Enter, and the keys read_key drops
  refuse,         // beep, nothing changes
  stop,           // Ctrl+C, Ctrl+Break
};

struct KeyRow {
  Key key;
  Action action;
  bool ends_insert;  // switches insert mode off before the action
};

// The keys with an action of their own; character keys and the rest of the
// extended keys are sorted out by editor_action below.
constexpr std::array kKeyTable{
    KeyRow{character_key(13), Action::finish, true},
    KeyRow{character_key(27), Action::erase_line, true},
    KeyRow{character_key(21), Action::erase_line, true},  // Ctrl+U
    KeyRow{character_key(8), Action::backspace, false},
    KeyRow{extended_key(kScanDel), Action::delete_char, false},
    KeyRow{extended_key(kScanLeft), Action::left, true},
    KeyRow{character_key(29), Action::left, true},  // Ctrl+]
    KeyRow{extended_key(kScanRight), Action::right, true},
    KeyRow{character_key(28), Action::right, true},  // Ctrl+backslash
    KeyRow{extended_key(kScanHome), Action::home, true},
    KeyRow{character_key(11), Action::home, true},  // Ctrl+K
    KeyRow{extended_key(kScanEnd), Action::end, true},
    KeyRow{character_key(14), Action::end, true},  // Ctrl+N
    KeyRow{extended_key(kScanCtrlLeft), Action::word_left, true},
    KeyRow{character_key(2), Action::word_left, true},  // Ctrl+B
    KeyRow{extended_key(kScanCtrlRight), Action::word_right, true},
    KeyRow{character_key(6), Action::word_right, true},  // Ctrl+F
    KeyRow{extended_key(kScanCtrlEnd), Action::erase_to_end, true},
    KeyRow{character_key(5), Action::erase_to_end, true},  // Ctrl+E
    KeyRow{extended_key(kScanIns), Action::toggle_insert, false},
    KeyRow{character_key(18), Action::toggle_insert, false},  // Ctrl+R
    KeyRow{character_key(9), Action::tab, false},
    KeyRow{character_key(20), Action::toggle_labels, false},  // Ctrl+T
    KeyRow{character_key(10), Action::ignore, true},          // Ctrl+Enter
    KeyRow{character_key(3), Action::stop, true},             // Ctrl+C
    KeyRow{extended_key(kScanCtrlBreak), Action::stop, true},
    KeyRow{character_key(7), Action::refuse, false},          // Ctrl+G
    KeyRow{character_key(12), Action::refuse, false},         // Ctrl+L
    // Codes 30 and 31 have no use in the editor; refused like Ctrl+G.
    KeyRow{character_key(30), Action::refuse, false},
    KeyRow{character_key(31), Action::refuse, false},
};

bool is_function_key(std::uint8_t scan) { return function_key_number(kFunctionKeys, scan) != 0; }

// A character key is known by its code alone, whatever scan a keyboard adds.
bool same_key(Key a, Key b) { return a.code == b.code && (a.code != 0 || a.scan == b.scan); }

KeyRow editor_action(Key key) {
  for (const KeyRow& row : kKeyTable) {
    if (same_key(row.key, key)) return row;
  }
  // Every other character key types itself (codes 1, 4, 15-17, 19, 22-26, 32-255).
  if (key.code != 0) return KeyRow{key, Action::type, false};
  if (is_function_key(key.scan)) return KeyRow{key, Action::ignore, false};
  // The other extended keys that read_key reports are refused (Up, Down,
  // Alt with a letter, Shift/Ctrl/Alt with a function key, Ctrl+Home,
  // Ctrl+Page Down, Ctrl+2); those it drops do nothing at all.
  if (is_reported_extended_key(key.scan)) return KeyRow{key, Action::refuse, false};
  return KeyRow{key, Action::ignore, false};
}

bool is_word_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The line being edited and where it stands on the screen.
struct Editor {
  Console& console;
  Text line;                  // the typed characters
  std::size_t position = 0;   // the editing position, 0..line.size()
  bool insert = false;        // insert mode; overwrite when false
  int start_column = 1;       // the column of character 0
  std::vector<int> rows;      // the screen row of each 80-column stretch of the line

  // The stretch and column of line index i.
  std::size_t stretch_of(std::size_t i) const { return (start_column - 1 + i) / kScreenColumns; }
  int column_of(std::size_t i) const {
    return static_cast<int>((start_column - 1 + i) % kScreenColumns) + 1;
  }

  // Makes room for stretch s the way printing does: a line end from the last
  // row, which scrolls the text area from row 24 or 25 and takes the rows
  // already used up with it.
  void reach_stretch(std::size_t s) {
    while (rows.size() <= s) {
      int last = rows.back();
      move_cursor(console, last, kPendingColumn, PendingColumn::keep);
      line_end(console);
      if (last >= kTextAreaLastRow) {
        for (int& row : rows) {
          if (row <= kTextAreaLastRow) --row;
        }
      }
      rows.push_back(cursor_position(console).row);
    }
  }

  void put(std::size_t i, std::uint8_t code) {
    reach_stretch(stretch_of(i));
    int row = rows[stretch_of(i)];
    if (row < 1) return;  // scrolled off the top
    place_cell(console, row, column_of(i), code);
  }

  // Reprints from index `from` and blanks the cells of characters removed
  // since the line was old_size long.
  void show_from(std::size_t from, std::size_t old_size) {
    for (std::size_t i = from; i < line.size(); ++i) put(i, static_cast<std::uint8_t>(line[i]));
    for (std::size_t i = std::max(from, line.size()); i < old_size; ++i) put(i, ' ');
  }

  // Where the editing position stands on the screen. At the end of a line
  // whose last character is in column 80 it is pending on that character's
  // row, as after printing it: also when the line reached the next row
  // before an edit brought its end back, so Enter ends the line from there.
  CursorPosition screen_position() const {
    if (position > 0 && position == line.size() && column_of(position) == 1) {
      return CursorPosition{std::max(rows[stretch_of(position - 1)], 1), kPendingColumn};
    }
    return CursorPosition{std::max(rows[stretch_of(position)], 1), column_of(position)};
  }

  // The console cursor and its marker to the editing position.
  void place_cursor() {
    const CursorPosition at = screen_position();
    move_cursor(console, at.row, at.column, PendingColumn::keep);
    show_cursor(console, insert ? CursorShape::half_block : CursorShape::underline);
  }

  // Types one character; false (with a beep) when the line is full.
  bool type(char c) {
    std::size_t old_size = line.size();
    if (!insert && position < line.size()) {
      line[position] = c;
    } else if (line.size() >= kMaxLine) {
      beep(console);
      return false;
    } else {
      line.insert(line.begin() + static_cast<std::ptrdiff_t>(position), c);
    }
    show_from(position, old_size);
    ++position;
    return true;
  }

  void erase(std::size_t from, std::size_t count) {
    std::size_t old_size = line.size();
    line.erase(from, count);
    show_from(from, old_size);
  }

  // Performs one action; true when the entry is finished.
  bool act(Action action, Key key) {
    switch (action) {
      case Action::type: type(static_cast<char>(key.code)); break;
      case Action::finish: return true;
      case Action::erase_line:
        erase(0, line.size());
        position = 0;
        break;
      case Action::backspace:
        if (position > 0) {
          --position;
          erase(position, 1);
        } else if (!line.empty()) {
          erase(0, 1);  // at the start it takes the character at the position
        }
        break;
      case Action::delete_char:
        if (position < line.size()) erase(position, 1);
        break;
      case Action::left:
        if (position > 0) --position;
        break;
      case Action::right:
        if (position < line.size()) {
          ++position;
        } else {
          type(' ');  // at the end it appends a blank
        }
        break;
      case Action::home: position = 0; break;
      case Action::end: position = line.size(); break;
      case Action::word_left:
        while (position > 0 && !is_word_char(line[position - 1])) --position;
        while (position > 0 && is_word_char(line[position - 1])) --position;
        break;
      case Action::word_right:
        while (position < line.size() && is_word_char(line[position])) ++position;
        while (position < line.size() && !is_word_char(line[position])) ++position;
        break;
      case Action::erase_to_end: erase(position, line.size() - position); break;
      case Action::toggle_insert: insert = !insert; break;
      case Action::tab:
        // Blanks up to the next multiple of 8, as typed; a full line stops them.
        do {
          if (!type(' ')) break;
        } while (position % 8 != 0);
        break;
      case Action::toggle_labels: set_key_label_line(console, !key_label_line_on(console)); break;
      case Action::ignore: break;
      case Action::refuse: beep(console); break;
      case Action::stop: break_stop(); break;
    }
    return false;
  }

  // The start of the break stop: the whole line is on screen; the cursor goes
  // after its end and "*Break*" follows the typed text at once.
  [[noreturn]] void break_stop() {
    position = line.size();
    place_cursor();
    hide_cursor(console);
    console.keyboard.flush();
    print_stop_text(console, "*Break*");
    throw BreakRequested{};
  }

  // Edits until Enter, then ends the line from the editing position's row.
  void run() {
    // The first key of a fresh line, then the rest of the same entry.
    for (WaitKind kind = WaitKind::line;; kind = WaitKind::line_more) {
      place_cursor();
      KeyRow row = editor_action(wait_key(console, kind));
      if (row.ends_insert) insert = false;
      if (act(row.action, row.key)) break;
    }
    place_cursor();
    hide_cursor(console);
    line_end(console);
  }
};

struct Answer {
  Text text;
  bool refused = false;  // something follows the answer: a comma, or text after the closing quote
};

Answer parse_answer(std::string_view line) {
  auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t i = 0;
  while (i < line.size() && is_blank(line[i])) ++i;
  Answer answer;
  std::string_view rest;
  if (i < line.size() && line[i] == '"') {
    std::size_t close = line.find('"', i + 1);
    answer.text = Text(line.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
    if (close != std::string_view::npos) rest = line.substr(close + 1);
  } else {
    std::size_t comma = line.find(',', i);
    std::string_view text = line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    answer.text = Text(text);
    if (comma != std::string_view::npos) rest = line.substr(comma);
  }
  while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
  answer.refused = !rest.empty();
  return answer;
}

// Text that bypasses the fit rule: the prompt and the console's own messages.
void print_plain(Console& console, std::string_view text) {
  for (char c : text) print_char(console, static_cast<std::uint8_t>(c));
}

}  // namespace

Text enter_line(Console& console, std::string_view prompt) {
  for (;;) {
    print_plain(console, prompt);
    // A prompt that ended in column 80 leaves the line to start on the next row.
    if (cursor_pending(console)) line_end(console);
    CursorPosition start = cursor_position(console);
    Editor editor{console, {}, 0, false, start.column, {start.row}};
    editor.run();
    Answer answer = parse_answer(editor.line);
    if (!answer.refused) return answer.text;
    line_end(console);
    print_plain(console, "Redo from start");
    line_end(console);
  }
}
