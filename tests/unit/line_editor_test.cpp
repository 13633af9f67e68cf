// Line entry: the editor's keys, the echo, the answer rules, "Redo from start"
// and the start of the break stop, as scripts.

#include "runtime/line_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/console_script.h"

using test_support::run_console_script;
using test_support::TestRuntime;

namespace {

// One scripted run: the name becomes part of the googletest test name, and the script is text with
// one step per line, run in order.
struct ScriptCase {
  const char* name;
  std::string script;
};

class EditorScript : public ::testing::TestWithParam<ScriptCase> {};

// A new runtime and a cleared screen for each case, so nothing leaks between cases. Inside one
// script the state carries on: a second entry starts where the first left the cursor, and the beep
// count runs on. In RefusedKeysBeepIgnoredKeysDoNothing the 13 refused keys of the first entry
// still give "beeps 13" after the second, whose ignored keys add none.
TEST_P(EditorScript, Runs) {
  TestRuntime t;
  clear_screen(t.console());
  run_console_script(t, GetParam().script);
}

// The longest line the editor holds. One more character is refused with a beep, but replacing one
// inside the line still works.
const std::string k255 = std::string(255, 'k');

// The expected numbers follow from the keys. In The256thCharacterBeeps the z typed at the end
// beeps once and the z inserted at the start once more, so 2. In the last script of TabByTheMode
// the line holds 252 characters and a tab inserted at position 1 needs 7 blanks to reach 8; only 3
// fit before 255, then one beep. In EchoInTheCurrentColours colours 14 and 1 make the attribute 14
// + 16 * 1 = 30, and the cell after the text keeps 7.
const ScriptCase kCases[] = {
    {"RedoFromStartLayoutAtRow12Column58",
     "at 13 1\nprint \"keep me\"\nat 12 58\nkeys a,b{Enter}ok{Enter}\nenter \"\"\nanswer \"ok\"\n"
     "cells 12 58 \"a,b\"\nrow 13 \"keep me\"\nrow 14 \"Redo from start\"\nrow 15 \"ok\"\ncursor 16 1\n"},
    {"RedoPrintsThePromptAgainInColumn1",
     "at 3 10\nkeys 1,2{Enter}\"ab\"c{Enter}3{Enter}\nenter \"N? \"\nanswer \"3\"\n"
     "row 3 \"         N? 1,2\"\nrow 5 \"Redo from start\"\nrow 6 \"N? \\\"ab\\\"c\"\n"
     "row 8 \"Redo from start\"\nrow 9 \"N? 3\"\ncursor 10 1\n"},
    {"AnswerRules",
     "keys   yes  {Enter}\nenter \"\"\nanswer \"yes\"\n"
     "keys \"a,b\"{Enter}\nenter \"\"\nanswer \"a,b\"\n"
     "keys \"ab{Enter}\nenter \"\"\nanswer \"ab\"\n"
     "keys  \" x \"  {Enter}\nenter \"\"\nanswer \" x \"\n"
     "keys {Enter}\nenter \"\"\nanswer \"\"\n"
     "keys a b {Enter}\nenter \"\"\nanswer \"a b\"\n"
     "keys , {Enter}{Enter}\nenter \"\"\nanswer \"\"\nrow 9 \"Redo from start\"\nrow 10 \"\"\n"},
    {"The256thCharacterBeeps",
     "keys " + k255 + "z{Home}{Ins}z{End}{Enter}\nenter \"\"\nanswer \"" + k255 + "\"\nbeeps 2\n"},
    {"OverwriteAtTheEndOfAFullLineStillReplaces",
     "keys " + k255 + "{Left}z{Enter}\nenter \"\"\nanswer \"" + std::string(254, 'k') + "z\"\nbeeps 0\n"},
    {"InsertModeEndsAtTheFirstCursorMove",
     "keys abc{Home}{Ins}XY{Right}Z{Enter}\nenter \"\"\nanswer \"XYaZc\"\n"
     "keys abc{Home}{Ctrl+R}X{Del}Y{Backspace}W{Enter}\nenter \"\"\nanswer \"XWbc\"\n"
     "keys ab{Home}{Ins}{Ins}X{Enter}\nenter \"\"\nanswer \"Xb\"\n"
     "keys ab{Home}{Ins}{Up}X{F1}Y{Enter}\nenter \"\"\nanswer \"XYab\"\n"},
    {"InsertModeEndsWithEscAndCtrlEnter",
     "keys ab{Ins}{Esc}cd{Home}e{Enter}\nenter \"\"\nanswer \"ed\"\n"
     "keys ab{Home}{Ins}{Ctrl+Enter}X{Enter}\nenter \"\"\nanswer \"Xb\"\n"},
    {"BackspaceDelAndRemovedCellsBlanked",
     "at 2 1\nkeys abcd{Home}{Backspace}{End}{Backspace}{Left}{Del}{Enter}\nenter \"> \"\n"
     "answer \"b\"\nrow 2 \"> b\"\n"},
    {"RightAtTheEndAppendsABlank",
     "keys ab{Right}{Ctrl+\\}c{Enter}\nenter \"\"\nanswer \"ab  c\"\n"},
    {"HomeEndAndTheirCtrlTwins",
     "keys abc{Home}X{End}Y{Ctrl+K}Z{Ctrl+N}W{Ctrl+]}V{Enter}\nenter \"\"\nanswer \"ZbcYV\"\n"},
    {"WordMoves",
     "keys ab cd  ef{Ctrl+Left}{Ctrl+Left}{Ins}X{Enter}\nenter \"\"\nanswer \"ab Xcd  ef\"\n"
     "keys ab cd  ef{Home}{Ctrl+Right}{Ctrl+F}{Ins}X{Enter}\nenter \"\"\nanswer \"ab cd  Xef\"\n"
     "keys ab.cd{Ctrl+B}{Ctrl+B}{Ctrl+B}{Ins}X{Enter}\nenter \"\"\nanswer \"Xab.cd\"\n"
     "keys ab{Home}{Ctrl+Right}X{Enter}\nenter \"\"\nanswer \"abX\"\n"},
    {"CtrlEndErasesToTheEnd",
     "at 4 1\nkeys abcdef{Home}{Right}{Right}{Ctrl+End}{Enter}\nenter \"\"\nanswer \"ab\"\nrow 4 \"ab\"\n"
     "at 6 1\nkeys abcdef{Left}{Left}{Ctrl+E}{Enter}\nenter \"\"\nanswer \"abcd\"\n"},
    {"EscAndCtrlUEraseTheLine",
     "at 3 1\nkeys abc{Esc}d{Enter}\nenter \"\"\nanswer \"d\"\nrow 3 \"d\"\n"
     "at 5 1\nkeys abc{Ctrl+U}{Enter}\nenter \"\"\nanswer \"\"\nrow 5 \"\"\n"},
    {"TabToTheNextMultipleOf8",
     "keys ab{Tab}c{Enter}\nenter \"\"\nanswer \"ab      c\"\n"
     "keys abcdefgh{Tab}x{Enter}\nenter \"\"\nanswer \"abcdefgh        x\"\n"
     "keys abcdefghij{Home}{Tab}{Enter}\nenter \"\"\nanswer \"ij\"\n"},
    {"TabByTheMode",
     "keys xyz{Left}{Left}{Ins}{Tab}{Enter}\nenter \"\"\nanswer \"x       yz\"\n"
     "keys abcdefghij{Home}{Right}{Tab}{Enter}\nenter \"\"\nanswer \"a       ij\"\n"
     "keys x" + std::string(251, 'k') + "{Home}{Right}{Ins}{Tab}{Enter}\nenter \"\"\n"
     "answer \"x   " + std::string(251, 'k') + "\"\nbeeps 1\n"},
    {"RightAtTheEndOfAFullLineBeeps",
     "keys " + k255 + "{Right}{Enter}\nenter \"\"\nanswer \"" + k255 + "\"\nbeeps 1\n"},
    {"BackspaceAndDelOnAnEmptyLineDoNothing",
     "at 2 1\nkeys {Backspace}{Del}{Home}{Backspace}a{Enter}\nenter \"\"\nanswer \"a\"\nbeeps 0\n"},
    {"WordMovesStopAtBytesAbove127AndFromInsideAWord",
     "keys ab\u00e9cd{Ctrl+Left}{Ins}X{Enter}\nenter \"\"\nanswer \"ab\\x82Xcd\"\n"
     "keys ab cd{Home}{Right}{Ctrl+Right}{Ins}X{Enter}\nenter \"\"\nanswer \"ab Xcd\"\n"
     "keys ab cd{Ctrl+Left}{Left}{Ctrl+Left}{Ins}X{Enter}\nenter \"\"\nanswer \"Xab cd\"\n"},
    {"RefusedKeysBeepIgnoredKeysDoNothing",
     "at 2 1\nkeys a{Up}{Down}{Ctrl+G}{Ctrl+L}{Ctrl+2}{Alt+X}{Shift+F1}{Ctrl+F12}{Alt+F3}{Ctrl+Home}"
     "{Ctrl+PgDn}\x1e\x1f{Enter}\nenter \"\"\nanswer \"a\"\nbeeps 13\nrow 2 \"a\"\n"
     "keys b{F1}{F12}{PgUp}{PgDn}{Ctrl+PgUp}{Shift+Tab}{Alt+1}{Scan 200}{Ctrl+Enter}{Enter}\nenter \"\"\n"
     "answer \"b\"\nbeeps 13\n"},
    {"ControlLettersThatType",
     "keys {Ctrl+A}{Ctrl+D}{Ctrl+O}{Ctrl+Z}{Enter}\nenter \"\"\nanswer \"\\x01\\x04\\x0f\\x1a\"\n"},
    {"CtrlTTogglesTheLabelLine",
     "keys {Ctrl+T}a{Enter}\nenter \"\"\ncells 25 1 \"Ins insert\"\nanswer \"a\"\n"
     "keys {Ctrl+T}{Enter}\nenter \"\"\nrow 25 \"\"\n"},
    {"PromptEndingInColumn80StartsTheLineOnTheNextRow",
     "at 5 71\nkeys ab{Enter}\nenter \"123456789?\"\nanswer \"ab\"\ncells 5 71 \"123456789?\"\nrow 6 \"ab\"\n"
     "cursor 7 1\n"},
    {"EchoWrapsAndEnterEndsTheLineFromThePositionsRow",
     "at 3 75\nkeys abcdefghij{Home}{Enter}\nenter \"\"\nanswer \"abcdefghij\"\ncells 3 75 \"abcdef\"\n"
     "row 4 \"ghij\"\ncursor 4 1\n"},
    {"LineEndingInColumn80ThenEnter",
     "at 3 75\nkeys abcdef{Enter}\nenter \"\"\ncells 3 75 \"abcdef\"\nrow 4 \"\"\ncursor 4 1\n"},
    {"EntryOnRow24ScrollsAndKeepsEditing",
     "at 25 1\nprint \"status\"\nat 24 75\nkeys abcdefghij{Home}X{Enter}\nenter \"\"\nanswer \"Xbcdefghij\"\n"
     "cells 23 75 \"Xbcdef\"\nrow 24 \"ghij\"\ncursor 24 1\nrow 25 \"status\"\n"
     "keys {Enter}\nenter \"\"\nrow 23 \"ghij\"\nrow 24 \"\"\n"},
    {"EntryOnRow25WrapsIntoTheTextArea",
     "at 25 78\nkeys abcde{Enter}\nenter \"\"\nanswer \"abcde\"\ncells 25 78 \"abc\"\nrow 23 \"de\"\n"
     "row 24 \"\"\ncursor 24 1\n"},
    {"EchoInTheCurrentColours",
     "colors 14 1\nat 2 1\nkeys ab{Enter}\nenter \"\"\nattr 2 1 30\nattr 2 2 30\nattr 2 3 7\n"},
    {"BreakShowsTheLineThenBreak",
     "colors 14 1\nat 7 1\nkeys ab{Home}{Ctrl+C}\nbreak \"? \"\nrow 7 \"? ab*Break*\"\nattr 7 3 30\nattr 7 5 7\n"
     "cursor 7 12\n"},
    {"CtrlBreakAfterALineEndingInColumn80",
     "at 9 75\nkeys abcdef{Ctrl+Break}\nbreak \"\"\ncells 9 75 \"abcdef\"\nrow 10 \"*Break*\"\n"},
};

// Googletest accepts only letters, digits and underscores in these names, and no name twice, so a
// new case needs a name of that form.
INSTANTIATE_TEST_SUITE_P(LineEditor, EditorScript, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(LineEditorCursor, VisibleOnlyDuringEntryInTheShapeOfTheMode) {
  TestRuntime t;
  Console& con = t.console();
  set_cursor(con, 4, 10);
  t.feed("ab{Ins}");
  // There is no Enter in the keys, so the entry ends by KeyboardClosed when they run out, and the
  // display keeps what it showed at that wait. The prompt takes column 10 and "ab" columns 11 and
  // 12, which leaves the cursor at 13; Ins makes it a half block.
  EXPECT_THROW(enter_line(con, "?"), KeyboardClosed);
  EXPECT_EQ(t.display.cursor, (CursorView{4, 13, true, CursorShape::half_block}));

  TestRuntime u;
  u.feed("ab{Enter}");
  enter_line(u.console(), "");
  // Unlike the entry above, this call must not throw on the empty keyboard. The cursor is looked
  // at only after it.
  read_key(u.console());
  EXPECT_FALSE(u.display.cursor.visible) << "hidden again after the entry";
}

// Three letters and Enter are four waits, so four shows. A redraw for each echoed character on top
// of that, or one more after Enter, would raise the count.
TEST(LineEditorCursor, OneShowPerWaitForAKey) {
  TestRuntime t;
  t.feed("abc{Enter}");
  enter_line(t.console(), "");
  EXPECT_EQ(t.display.show_count, 4);
}

// The group {(} to {)} makes a, Ctrl+C and zz arrive as one burst, with x in a later one. The
// break may drop only what has already arrived, so one key is left.
TEST(LineEditorBreak, EmptiesTheKeyboard) {
  TestRuntime t;
  t.feed("{(}a{Ctrl+C}zz{)}x");
  EXPECT_THROW(enter_line(t.console(), ""), BreakRequested);
  EXPECT_EQ(t.keyboard.keys_left(), 1u) << "the typed-ahead zz are gone, the later x not yet come";
}

}  // namespace

namespace {

// Every key here carries a scan code beside its character. Were Esc matched with its scan code,
// the a would stay in the line; were Enter, the entry would run out of keys and throw. Only "b"
// shows that both were known by their character.
TEST(LineEditorKeys, ACharacterKeyIsKnownByItsCodeWhateverItsScan) {
  TestRuntime t;
  t.keyboard.feed({KeyBurst{Key{'a', 30}}, KeyBurst{Key{27, 1}}, KeyBurst{Key{'b', 48}}, KeyBurst{Key{13, 28}}});
  EXPECT_EQ(enter_line(t.console(), ""), "b");
}

}  // namespace

// Googletest finds PrintTo by argument-dependent lookup, which does not look into an unnamed
// namespace for a type declared outside it. That is why the namespace is closed around this
// function.
void PrintTo(const CursorPosition& p, std::ostream* out) { *out << "row " << p.row << " column " << p.column; }

namespace {

// A line whose end stands in column 80 after an edit: entry from column 58,
// the 23 characters of kLine filling columns 58-80 (the comma makes Enter
// refuse it, so "Redo from start" shows which row the line was left from).
const std::string kLine = "abcdefghijk,mnopqrstuvw";
// Three characters more than fit in columns 58-80, so the line runs on to the next row before it
// is erased and typed again.
const std::string k26 = std::string(26, 'x');

// A way to arrive at the same line with the position at its end. All cases must then look alike,
// whatever cells the line took on the way.
struct EditCase {
  const char* name;
  std::string keys;        // leave kLine in the line with the position at its end
  bool reaches_next_row;   // the line stood on the next row during the entry
};

// Typed fills the row exactly and never leaves it. The others hold at least a 24th character for a
// while, which lands in column 1 of the next row: X, the w pushed on by a leading Z, or the blank
// that Right appends at the end. Removing it must bring the end back to column 80 and not leave it
// in column 1 below.
const EditCase kEditCases[] = {
    {"Typed", kLine, false},
    {"Backspace", kLine + "X{Backspace}", true},
    {"Del", kLine + "X{Left}{Del}", true},
    {"DelAtTheStartThenEnd", "Z" + kLine + "{Home}{Del}{End}", true},
    {"EscAndRetype", k26 + "{Esc}" + kLine, true},
    {"CtrlUAndRetype", k26 + "{Ctrl+U}" + kLine, true},
    {"CtrlEndAndRetype", k26 + "{Home}{Ctrl+End}" + kLine, true},
    {"CtrlEndFromInsideTheLine", kLine + "XYZ{Left}{Left}{Left}{Ctrl+End}", true},
    {"RightThenBackspace", kLine + "{Right}{Backspace}", true},
    {"InsertedAndRemovedThenEnd", kLine + "{Home}{Ins}X{Backspace}{End}", true},
    {"LeftThenRightBackToTheEnd", kLine + "X{Backspace}{Left}{Right}", true},
};

struct StartRow {
  int row;               // the entry starts in column 58 of this row
  // From row 24 the Typed case stays on 24, while the others scroll the line up to 23.
  int pending_row[2];    // the row the end is pending on: [reaches_next_row]
  // The cursor ends four rows below the line. From row 12 that is row 16. From row 24 the text
  // area has no room below, so the screen scrolls until the cursor is on 24 and the line on 24 - 4
  // = 20.
  int line_row;          // where the refused line stands once the entry is asked again
};

// On row 24 the line moves up to row 23 when it reaches the next row; Enter
// from row 23 then scrolls nothing, so every case ends as the typed one.
const StartRow kStartRows[] = {
    {12, {12, 12}, 12},
    {24, {24, 23}, 20},
};

// EditCase and StartRow belong to this unnamed namespace, so their printers are found here.
void PrintTo(const EditCase& edit, std::ostream* out) { *out << edit.name; }
void PrintTo(const StartRow& start, std::ostream* out) { *out << "row " << start.row; }

class PendingEnd : public ::testing::TestWithParam<std::tuple<EditCase, StartRow>> {};

// The keys run twice in separate runtimes: first without Enter, to look at the pending end while
// the line is still open, then with Enter, to see which row the line is left from.
TEST_P(PendingEnd, TheEndInColumn80StaysPendingAndEnterLeavesFromItsRow) {
  const auto& [edit, start] = GetParam();
  // The flag serves as the index: false takes the first row, true the second.
  const int pending_row = start.pending_row[edit.reaches_next_row];

  TestRuntime t;
  clear_screen(t.console());
  set_cursor(t.console(), 25, 1);
  print_text(t.console(), "status", LineEnd::no);
  set_cursor(t.console(), start.row, 58);
  t.feed(edit.keys);
  EXPECT_THROW(enter_line(t.console(), ""), KeyboardClosed);
  // The console keeps the pending end as a column of its own, while the display shows the cursor
  // on column 80. The two checks together tell a pending end from a position on the last
  // character.
  EXPECT_EQ(cursor_position(t.console()), (CursorPosition{pending_row, kPendingColumn}));
  EXPECT_EQ(t.display.cursor, (CursorView{pending_row, 80, true, CursorShape::underline}));
  // Index 57 of the row's text is column 58, where the entry starts.
  EXPECT_EQ(t.row(pending_row).substr(57), kLine);
  // With the end pending on row 24 the next row is 25, which holds the status text and is not
  // blank.
  if (pending_row < kTextAreaLastRow) {
    EXPECT_EQ(t.row(pending_row + 1), "") << "the cells the line took on the next row are blanked";
  }

  TestRuntime u;
  clear_screen(u.console());
  // Text on row 25 shows at the end of the test whether scrolling from row 24 left that row alone.
  set_cursor(u.console(), 25, 1);
  print_text(u.console(), "status", LineEnd::no);
  set_cursor(u.console(), start.row, 58);
  u.feed(edit.keys + "{Enter}ok{Enter}");
  EXPECT_EQ(enter_line(u.console(), ""), "ok");
  // From row 12: the line on 12, a blank row 13, the message on 14, the new answer on 15 and the
  // cursor on 16. Had the line been left from the row below, everything after it would stand one
  // row lower.
  const int r = start.line_row;
  EXPECT_EQ(u.row(r).substr(57), kLine);
  EXPECT_EQ(u.row(r + 1), "") << "one row left untouched";
  EXPECT_EQ(u.row(r + 2), "Redo from start");
  EXPECT_EQ(u.row(r + 3), "ok");
  EXPECT_EQ(cursor_position(u.console()), (CursorPosition{r + 4, 1}));
  EXPECT_EQ(u.row(25), "status");
}

INSTANTIATE_TEST_SUITE_P(
    LineEditor, PendingEnd, ::testing::Combine(::testing::ValuesIn(kEditCases), ::testing::ValuesIn(kStartRows)),
    [](const auto& param_info) {
      // Gives names such as BackspaceOnRow24.
      return std::string(std::get<0>(param_info.param).name) + "OnRow" + std::to_string(std::get<1>(param_info.param).row);
    });

// Away from the end, or past column 80, the position shows on its own cell.
TEST(LineEditorCursor, PendingOnlyAtTheEndOfALineEndingInColumn80) {
  struct Case {
    std::string keys;
    CursorPosition want;
  };
  // Character 0 is in column 58, so after {Left} the position is 22 and stands on column 80
  // itself, not pending. With X the line has 24 characters, X is in column 1 of row 13 and the
  // position follows it in column 2.
  const Case cases[] = {
      {kLine + "{Left}", {12, 80}},
      {kLine + "X", {13, 2}},
      {kLine + "X{Backspace}{Home}", {12, 58}},
      {kLine + "X{Backspace}{Left}", {12, 80}},
      {"", {12, 58}},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    set_cursor(t.console(), 12, 58);
    t.feed(c.keys);
    EXPECT_THROW(enter_line(t.console(), ""), KeyboardClosed);
    EXPECT_EQ(cursor_position(t.console()), c.want) << c.keys;
  }
}

// The editing position by a model of the keys that move it or change the
// line's length, against where the editor leaves the cursor: random runs
// from column 58 of row 12 cross column 80 often (at 23, 103 and 183 characters).
TEST(LineEditorCursor, FollowsTheEditingPositionOverRandomEdits) {
  // Models overwrite mode only, so the keys below must not include Ins. The position stays between
  // 0 and the length of the text.
  struct ModelLine {
    std::string text;
    std::size_t position = 0;
    void type(char c) {
      // Replacing comes before the length check, so a full line can still be overwritten.
      if (position < text.size()) {
        text[position] = c;
      } else if (text.size() < 255) {
        text += c;
      } else {
        // Returns before the step forward, since the position would otherwise pass the end of a
        // full line.
        return;
      }
      ++position;
    }
    // Column 58 of row 12 is character 0; the end after column 80 is pending.
    CursorPosition cursor() const {
      // Cells counted from column 1 of row 12, which makes rows and columns a division by 80.
      const std::size_t cell = 57 + position;
      // With 23 characters and the position at the end, cell is 80: the plain formula would give
      // column 1 of row 13, but the end is still pending on row 12. At the same cell with text
      // after it, the position does stand in column 1 of the next row.
      if (position > 0 && position == text.size() && cell % 80 == 0) {
        return {12 + static_cast<int>(cell / 80) - 1, kPendingColumn};
      }
      // The longest line ends at cell 57 + 255 = 312, row 15 column 73, so the screen never
      // scrolls and the model needs no rule for it.
      return {12 + static_cast<int>(cell / 80), static_cast<int>(cell % 80) + 1};
    }
  };
  // The order is shared by the weights in pick and the case numbers of the switch; a key added
  // here must be added in all three.
  const std::string keys[] = {"a", "b", "{Backspace}", "{Del}", "{Left}", "{Right}",
                              "{Home}", "{End}", "{Esc}", "{Ctrl+End}"};
  // The fixed seed repeats the same runs, though another standard library may draw other keys from
  // its distributions.
  std::mt19937 random(1010);
  // Letters make up 60 of the 87 parts, so lines tend to grow past column 80 before an erasing key
  // cuts them back.
  std::discrete_distribution<std::size_t> pick({30, 30, 8, 3, 6, 4, 1, 3, 1, 1});
  std::uniform_int_distribution<int> length(1, 300);
  // Only the position at the end of a run is compared, so the random lengths are what spread the
  // checks over short and long lines.
  for (int run = 0; run < 300; ++run) {
    ModelLine model;
    std::string script;
    for (int n = length(random); n > 0; --n) {
      const std::size_t k = pick(random);
      script += keys[k];
      switch (k) {
        case 0: model.type('a'); break;
        case 1: model.type('b'); break;
        case 2:
          if (model.position > 0) {
            // The position steps back first, and the character it then stands on is removed.
            model.text.erase(--model.position, 1);
          } else if (!model.text.empty()) {
            // At the start of the line Backspace removes the first character, as Del would: abcd,
            // Home, Backspace leaves bcd with the position still 0.
            model.text.erase(0, 1);
          }
          break;
        case 3:
          if (model.position < model.text.size()) model.text.erase(model.position, 1);
          break;
        case 4:
          if (model.position > 0) --model.position;
          break;
        case 5:
          if (model.position < model.text.size()) {
            ++model.position;
          } else {
            // Right at the end types a blank, so it too stops at 255 characters.
            model.type(' ');
          }
          break;
        case 6: model.position = 0; break;
        case 7: model.position = model.text.size(); break;
        case 8: model = ModelLine{}; break;
        // At the end of the line the position equals the length, which erase accepts and removes
        // nothing.
        case 9: model.text.erase(model.position); break;
      }
    }
    TestRuntime t;
    set_cursor(t.console(), 12, 58);
    t.feed(script);
    EXPECT_THROW(enter_line(t.console(), ""), KeyboardClosed);
    // Stops at the first run that differs and prints its keys, which are enough to replay it.
    ASSERT_EQ(cursor_position(t.console()), model.cursor()) << script;
  }
}

}  // namespace
