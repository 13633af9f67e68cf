// The console's printing rules, positioning, colours and label line, as scripts.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/console_script.h"

using test_support::run_console_script;
using test_support::TestRuntime;

namespace {

// One full row: printed from column 1 it leaves the cursor pending in column 81. It has to stay
// above kCases, whose scripts are built from it, because globals of one file are initialised in
// the order they are defined.
const std::string k80 = std::string(80, 'x');

// A script holds one command a line. Commands such as at, print, char and colors act on the
// console, while cursor, row, cells and attr state what must hold at that point. A dash after at
// leaves out that row or column, and error 5 in front of a command expects it to be refused.
struct ScriptCase {
  const char* name;
  std::string script;
};

class ConsoleScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ConsoleScript, Runs) {
  TestRuntime t;
  // Scripts rely on this start: some print at once, without an at, and then check row 1 from
  // column 1.
  clear_screen(t.console());
  run_console_script(t, GetParam().script);
}

// Attributes are background * 16 + foreground, plus 128 for blinking: 14 on 1 gives 30, 2 on 4
// gives 66, 31 on 0 gives 143, and 7 on 12 gives 71 because background 12 counts as 4. An item too
// long for the rest of its row starts on the next: ten characters from column 71 end in 80 and
// stay, from 75 they would reach 84 and go down. A number's trailing blank counts, so -12 in
// column 78 needs columns 78 to 81 and moves.
const ScriptCase kCases[] = {
    {"EightyCharactersLeaveTheCursorPending",
     "at 1 1\nprint \"" + k80 + "\"\ncursor 1 81\nrow 2 \"\"\nprint \"y\"\ncells 2 1 \"y\"\ncursor 2 2\n"},
    {"EightyCharactersWithALineEndAdvanceOneRow",
     "at 5 1\nprintln \"" + k80 + "\"\ncursor 6 1\nprint \"z\"\nrow 6 \"z\"\n"},
    {"PendingOnRow24ScrollsTheTextAreaOnly",
     "at 25 1\nprint \"status\"\nat 1 1\nprint \"top\"\nat 2 1\nprint \"second\"\n"
     "at 24 1\nprint \"" + k80 + "\"\ncursor 24 81\nprint \"q\"\n"
     "row 1 \"second\"\nrow 23 \"" + k80 + "\"\nrow 24 \"q\"\ncursor 24 2\nrow 25 \"status\"\n"},
    {"LineEndOnRow25ScrollsRows1To24",
     "at 24 1\nprint \"last\"\nat 25 3\nprint \"keep\"\nlineend\ncursor 24 1\n"
     "row 23 \"last\"\nrow 24 \"\"\nrow 25 \"  keep\"\n"},
    {"ScrolledInRowTakesTheCurrentAttribute",
     "colors 14 1\nat 24 1\nlineend\nattr 24 1 30\nattr 24 80 30\nattr 23 1 7\n"},
    {"NothingIsErasedOnTheRowEntered",
     "at 3 1\nprint \"old text\"\nat 2 78\nprint \"ab\"\nlineend\ncursor 3 1\nrow 3 \"old text\"\n"},
    {"IntegerAtRow12Column53",
     "at 12 53\nint 7\ncells 12 53 \" 7 \"\ncursor 12 56\nat 12 53\nintln 7\ncursor 13 1\n"},
    {"IntegerFormats",
     "at 1 1\nint 0\nint 7\nint -12\nint -32768\nint 32767\n"
     "row 1 \" 0  7 -12 -32768  32767\"\ncursor 1 25\n"},
    {"FitRuleAtColumns71And75",
     "at 3 71\nprint \"0123456789\"\ncells 3 71 \"0123456789\"\ncursor 3 81\n"
     "at 5 75\nprint \"0123456789\"\nrow 5 \"\"\nrow 6 \"0123456789\"\ncursor 6 11\n"},
    {"FitRuleCountsTheIntegerTrailingBlank",
     "at 7 78\nint -12\nrow 7 \"\"\nrow 8 \"-12\"\nat 9 76\nint 12\ncells 9 76 \" 12 \"\n"},
    {"LongItemInColumn1WrapsCharacterByCharacter",
     "at 10 1\nprint \"" + k80 + "abc\"\nrow 10 \"" + k80 + "\"\nrow 11 \"abc\"\ncursor 11 4\n"},
    {"EmptyTextNeverEndsALine",
     "at 4 1\nprint \"" + k80 + "\"\nprint \"\"\ncursor 4 81\nprintln \"\"\ncursor 5 1\n"},
    {"PendingItemStartsOnTheNextRow",
     "at 4 1\nprint \"" + k80 + "\"\nprint \"ab\"\nrow 5 \"ab\"\ncursor 5 3\n"},
    {"ClearScreenBlanksRow25InTheCurrentColours",
     "at 25 1\nprint \"bottom\"\nat 9 9\ncolors 2 4\nclear\nrow 25 \"\"\nattr 25 80 66\nattr 1 1 66\n"
     "cursor 1 1\n"},
    {"SetCursorLimits",
     "at 25 1\ncursor 25 1\nat 3 4\nerror 5 at 26 1\nerror 5 at 0 1\nerror 5 at 3 81\n"
     "error 5 at 3 0\ncursor 3 4\n"},
    {"PositioningEndsThePendingWrap",
     "at 6 1\nprint \"" + k80 + "\"\ncursor 6 81\nat 6 80\ncursor 6 80\nprint \"k\"\ncursor 6 81\n"
     "row 7 \"\"\n"},
    {"AnOmittedRowOrColumnKeepsTheCurrentOne",
     "at 3 40\nat 7 -\ncursor 7 40\nat - 12\ncursor 7 12\nprint \"x\"\ncells 7 12 \"x\"\n"
     "at - -\ncursor 7 13\nerror 5 at 26 -\nerror 5 at 0 -\nerror 5 at - 81\nerror 5 at - 0\ncursor 7 13\n"},
    {"TheRowAloneEndsThePendingWrapInColumn80",
     "at 6 1\nprint \"" + k80 + "\"\ncursor 6 81\nat 9 -\ncursor 9 80\nprint \"k\"\ncells 9 80 \"k\"\n"
     "cursor 9 81\nrow 10 \"\"\nat - -\ncursor 9 80\nprint \"m\"\ncells 9 80 \"m\"\nrow 10 \"\"\n"},
    {"TheColumnAloneEndsThePendingWrapOnItsRow",
     "at 6 1\nprint \"" + k80 + "\"\nat - 5\ncursor 6 5\nprint \"z\"\ncells 6 1 \"xxxxz\"\nrow 7 \"\"\n"},
    {"SetColorsBlinkingAndRefused",
     "colors 31 0\nprint \"b\"\nattr 1 1 143\nerror 5 colors 32 3\nprint \"c\"\nattr 1 2 143\n"
     "colors 7 12\nprint \"d\"\nattr 1 3 71\nerror 5 colors 7 16\nerror 5 colors -1 0\n"
     "error 5 colors 7 0 16\nprint \"e\"\nattr 1 4 71\n"},
    {"CellsOnScreenKeepTheirColours",
     "colors 4 0\nprint \"r\"\ncolors 2 0\nprint \"g\"\nattr 1 1 4\nattr 1 2 2\n"},
    {"TabStops",
     "at 1 1\nchar 9\ncursor 1 9\nat 1 9\nchar 9\ncursor 1 17\nat 1 75\nchar 9\ncursor 1 81\n"
     "at 2 3\nprint \"a\x09z\"\nrow 2 \"  a     z\"\n"},
    {"TabFromPendingWrapsFirst",
     "at 1 1\nprint \"" + k80 + "\"\nchar 9\ncursor 2 9\nrow 2 \"\"\n"},
    {"ControlCodesMoveTheCursor",
     "at 5 5\nchar 11\ncursor 1 1\nchar 29\ncursor 1 1\nat 4 1\nchar 29\ncursor 3 80\nchar 28\ncursor 4 1\n"
     "at 24 80\nchar 28\ncursor 24 80\nat 1 3\nchar 30\ncursor 1 3\nat 25 3\nchar 30\ncursor 25 3\n"
     "char 31\ncursor 25 3\nat 24 3\nchar 31\ncursor 24 3\nat 23 3\nchar 31\ncursor 24 3\n"
     "char 30\ncursor 23 3\nrow 23 \"\"\n"},
    {"CursorRightAndLeftAtTheRowEnds",
     "at 7 5\nchar 28\ncursor 7 6\nchar 29\nchar 29\ncursor 7 4\nat 23 80\nchar 28\ncursor 24 1\n"
     "at 25 80\nchar 28\ncursor 25 80\nat 25 1\nchar 29\ncursor 24 80\nat 2 1\nchar 29\ncursor 1 80\n"},
    {"BellAndLineCodes",
     "at 2 5\nchar 7\nbeeps 1\ncursor 2 5\nchar 13\ncursor 3 1\nat 3 5\nchar 10\ncursor 4 1\n"
     "print \"abc\"\nchar 12\nrow 4 \"\"\ncursor 1 1\n"},
    {"OtherLowCodesAreGlyphs",
     "at 1 1\nchar 0\nchar 1\nchar 8\nchar 27\nchar 127\nchar 255\ncells 1 1 \"\\x00\\x01\\x08\\x1b\\x7f\\xff\"\n"
     "cursor 1 7\n"},
    {"LabelLineOwnsRow25WhileOn",
     "at 25 1\nprint \"mine\"\nlabels on\ncells 25 1 \"Ins insert\"\nerror 5 at 25 1\nat 24 1\n"
     "clear\ncells 25 1 \"Ins insert\"\nlabels off\nrow 25 \"\"\ncursor 1 1\nat 25 1\nlabels off\n"},
};

// The case's name becomes the test's name, so it must be unique and hold just letters, digits and
// underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Console, ConsoleScript, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ConsolePresent, ShowsCellsBorderAndCursorThenClearsTheChangedRows) {
  TestRuntime t;
  Console& con = t.console();
  set_colors(con, 7, 0, 9);
  set_cursor(con, 3, 1);
  // Eighty characters from column 1 fill row 3 and leave the cursor pending, the state that the
  // cursor and changed-row checks below need.
  print_text(con, k80, LineEnd::no);
  con.state.cursor_visible = true;
  present(con);
  EXPECT_EQ(t.display.show_count, 1);
  EXPECT_EQ(t.display.border, 9);
  EXPECT_EQ(t.display.cursor, (CursorView{3, 80, true, CursorShape::underline}))
      << "a pending column 81 shows in column 80";
  EXPECT_EQ(test_support::row_text(t.display.shown, 3), k80);
  EXPECT_TRUE(t.display.shown.changed_rows.test(2)) << "the display is told which rows changed";
  // present hands the marks over with the shown grid and clears the console's own, so the next
  // present reports just what changed since.
  EXPECT_TRUE(con.grid.changed_rows.none());
  print_char(con, 'a');
  EXPECT_EQ(con.grid.changed_rows.count(), 1u);
  // Bits count from 0 and rows from 1. The pending wrap puts the letter on row 4, which is bit 3,
  // and row 3 stays unmarked.
  EXPECT_TRUE(con.grid.changed_rows.test(3));
}

TEST(ConsolePresent, ScrollMarksEveryRowOfTheTextAreaButNotRow25) {
  TestRuntime t;
  Console& con = t.console();
  // Takes away the marks left by setting up, so that the count below comes from the scroll alone.
  present(con);
  set_cursor(con, 24, 1);
  line_end(con);
  // Rows 1 to 24 are bits 0 to 23; bit 24 stands for row 25, which the scroll must not touch.
  EXPECT_EQ(con.grid.changed_rows.count(), 24u);
  EXPECT_FALSE(con.grid.changed_rows.test(24));
}

TEST(ConsoleAttribute, FromForegroundAndBackground) {
  struct Case {
    int foreground, background;
    int want;
  };
  // A foreground of 16 or more blinks and sets the top bit: 16 becomes 0x80 and 31 becomes 0x80 +
  // 0x0F. Backgrounds keep their low three bits, so 12 gives 4 and 8 gives 0.
  const Case cases[] = {{7, 0, 0x07}, {15, 1, 0x1F}, {16, 0, 0x80}, {31, 7, 0xFF}, {4, 12, 0x44}, {0, 8, 0x00}};
  for (const Case& c : cases) {
    ConsoleState s;
    s.foreground = c.foreground;
    s.background = c.background;
    EXPECT_EQ(current_attribute(s), c.want) << c.foreground << "/" << c.background;
  }
}

}  // namespace

namespace {

// Where the hidden cursor rests: right after the last text printed, so that a
// screen reader following the terminal's cursor reads the question.
TEST(ConsolePresent, TheHiddenCursorRestsRightAfterTheLastTextPrinted) {
  struct Case {
    const char* what;
    int row, column;  // where the text starts
    std::string text;
    LineEnd end;
    int rest_row, rest_column;
    int row_after, column_after;  // the DOS cursor's position, which stays as it was
  };
  // The resting column is the start plus the length: 11 + 18 = 29 and 10 + 6 = 16. On row 24 the
  // line end scrolls the text up, so the rest goes to row 23 with it. Ten characters from column
  // 71 would rest in 81, which is held back to 80.
  const Case cases[] = {
      {"a question with its line end", 12, 11, "Which drive (A,B)?", LineEnd::yes, 12, 29, 13, 1},
      {"a question without one", 12, 10, "(Y/N) ", LineEnd::no, 12, 16, 12, 16},
      {"a question on row 24 goes up with the scroll", 24, 1, "Press a key.", LineEnd::yes, 23, 13, 24, 1},
      {"ending in column 80: on its last character", 5, 71, "0123456789", LineEnd::yes, 5, 80, 6, 1},
  };
  for (const Case& c : cases) {
    TestRuntime t;
    Console& con = t.console();
    clear_screen(con);
    set_cursor(con, c.row, c.column);
    print_text(con, c.text, c.end);
    print_text(con, "", LineEnd::no);  // an empty print moves nothing
    present(con);
    const CursorView& v = t.display.cursor;
    // The cursor starts out hidden here, so the resting place is what a reader would follow.
    EXPECT_FALSE(v.visible) << c.what;
    EXPECT_EQ(v.rest_row, c.rest_row) << c.what;
    EXPECT_EQ(v.rest_column, c.rest_column) << c.what;
    // The line end moves the DOS cursor to the next row but not the resting place, so the two
    // positions are checked apart.
    EXPECT_EQ(v.row, c.row_after) << c.what;
    EXPECT_EQ(v.column, c.column_after) << c.what;
  }
}

}  // namespace
