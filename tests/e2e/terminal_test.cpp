// The program as a user meets it: in a terminal, read back through libvterm.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "support/scratch_folder.h"

namespace {

using e2e::PtyTerminal;
using e2e::RunOptions;
namespace keys = e2e::keys;

const std::string kQuestion = "Do you have a color monitor (Y/N)...?";
constexpr int kQuestionRow = 12;
constexpr int kQuestionColumn = 21;
constexpr int kAnswerColumn = kQuestionColumn + 37;  // right after the prompt

// Terminal colour numbers of the PC colours used below.
constexpr int kTermBlack = 0;
constexpr int kTermBlue = 4;
constexpr int kTermGrey = 7;

// libvterm's cursor shapes.
constexpr int kShapeBlock = 1;
constexpr int kShapeUnderline = 2;

// A drive A with the master copy and an empty drive C, in scratch folders.
struct Machine {
  files_test::ScratchFolder a;
  files_test::ScratchFolder c;
  Machine() {
    a.put("VORLA.EXE", "MZ the application");
    a.put("VEZOVODA.DAT", "N\r\nN\r\n0\r\n7\r\n7\r\n0\r\n0\r\n15\r\nMaster text\r\n");
    a.put("PURNO.DAT", "purno\r\n");
    a.put("VORLA.DAT", "HEADER\r\n1,2,3,4,5,6\r\n7,8,9,10,11,12\r\n");
  }
  RunOptions options(int rows = 25, int columns = 80) const {
    RunOptions o;
    o.rows = rows;
    o.columns = columns;
    o.arguments = {"--drive", "A=" + a.str(), "--drive", "C=" + c.str()};
    o.directory = a.str();
    return o;
  }
};

struct TerminalTest : ::testing::Test {
  Machine machine;

  // Starts the program and waits for the display type question.
  std::unique_ptr<PtyTerminal> start(int rows = 25, int columns = 80) {
    auto t = std::make_unique<PtyTerminal>(machine.options(rows, columns));
    EXPECT_TRUE(t->wait_for_key_wait()) << t->dump();
    EXPECT_TRUE(t->wait_for_text(kQuestion)) << t->dump();
    return t;
  }
  // The answer typed so far on the question's row.
  static std::string answer(const PtyTerminal& t, int length) {
    return t.text_at(kQuestionRow, kAnswerColumn, length);
  }
};

TEST_F(TerminalTest, TheDisplayTypeQuestionStandsAtRow12Column21InGreyOnBlack) {
  auto t = start();
  EXPECT_EQ(t->text_at(kQuestionRow, kQuestionColumn, 37), kQuestion) << t->dump();
  EXPECT_EQ(t->text_at(kQuestionRow, kQuestionColumn - 1, 1), " ");
  for (int column : {kQuestionColumn, kQuestionColumn + 36, 1, 80}) {
    const e2e::ScreenCell cell = t->cell(kQuestionRow, column);
    EXPECT_EQ(cell.foreground, kTermGrey) << "column " << column;
    EXPECT_EQ(cell.background, kTermBlack) << "column " << column;
    EXPECT_FALSE(cell.blink);
  }
  const e2e::CursorState cursor = t->cursor();
  EXPECT_TRUE(cursor.visible) << "line entry shows the cursor";
  EXPECT_EQ(cursor.row, kQuestionRow);
  EXPECT_EQ(cursor.column, kAnswerColumn);
  EXPECT_EQ(cursor.shape, kShapeUnderline) << "overwrite mode";
  EXPECT_TRUE(t->on_alternate_screen());
  EXPECT_FALSE(t->line_mode()) << "raw mode while the program runs";
}

// The harness tells the program's key waits from what the kernel shows, so
// the program runs as a user runs it: no setting of its own for the tests.
TEST_F(TerminalTest, TheProgramRunsWithTheEnvironmentOfAUserOnly) {
  auto t = start();
  std::ifstream in("/proc/" + std::to_string(t->pid()) + "/environ");
  std::set<std::string> names;
  for (std::string entry; std::getline(in, entry, '\0');) names.insert(entry.substr(0, entry.find('=')));
  ASSERT_EQ(names.count("TERM"), 1u) << "the program's environment was read";
  const std::set<std::string> user = {"TERM", "LANG", "LC_ALL", "PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};
  for (const std::string& name : names) EXPECT_EQ(user.count(name), 1u) << name << " is no user's setting";
  t->type("y");
  t->type(keys::kEnter);
  EXPECT_TRUE(t->wait_for_text("Do you have and existing copy")) << "and its key waits are seen\n" << t->dump();
}

TEST_F(TerminalTest, RedoFromStartAfterACommaAnswer) {
  auto t = start();
  t->type("a,b");
  t->type(keys::kEnter);
  ASSERT_TRUE(t->wait_for_text("Redo from start")) << t->dump();
  EXPECT_EQ(answer(*t, 3), "a,b");
  EXPECT_EQ(t->text_at(14, 1, 15), "Redo from start") << t->dump();
  EXPECT_EQ(t->text_at(15, 1, 37), kQuestion) << "asked again from column 1";
  EXPECT_EQ(t->cursor().row, 15);
  EXPECT_EQ(t->cursor().column, 38);
}

TEST_F(TerminalTest, TheLineEditorTakesTheTerminalsKeys) {
  auto t = start();
  t->type("abc");
  t->type(keys::kLeft);
  t->type(keys::kLeft);
  t->type(keys::kIns);
  EXPECT_EQ(t->cursor().shape, kShapeBlock) << "insert mode shows a block";
  t->type("X");
  EXPECT_EQ(answer(*t, 4), "aXbc") << t->dump();
  EXPECT_EQ(t->cursor().column, kAnswerColumn + 2);
  t->type(keys::kHome);
  EXPECT_EQ(t->cursor().shape, kShapeUnderline) << "a cursor move ends insert mode";
  t->type(keys::kDel);
  EXPECT_EQ(answer(*t, 4), "Xbc ");
  t->type(keys::kEnd);
  t->type("d e");
  EXPECT_EQ(t->cursor().column, kAnswerColumn + 6);
  t->type(keys::kCtrlLeft);
  EXPECT_EQ(t->cursor().column, kAnswerColumn + 5) << "Ctrl+Left: start of the word e";
  t->type(keys::kF1);
  EXPECT_EQ(answer(*t, 6), "Xbcd e") << "F1 is ignored";
  const int bells = t->bells();
  t->type(keys::kUp);
  EXPECT_TRUE(t->wait_for([&] { return t->bells() == bells + 1; })) << "Up rings the bell";
  t->send_esc();
  ASSERT_TRUE(t->wait_for([&] { return answer(*t, 6) == "      "; })) << "Esc erases the line\n" << t->dump();
  EXPECT_EQ(t->cursor().column, kAnswerColumn);
  t->type("\xc3\xa9");  // é typed as UTF-8
  EXPECT_EQ(answer(*t, 1), "\xc3\xa9");
}

TEST_F(TerminalTest, CtrlCInLineEntryIsTheBreakStopAndTheScreenStaysAfterTheEnd) {
  auto t = start();
  t->type("ab");
  t->send(keys::kCtrlC);
  ASSERT_TRUE(t->wait_for_text("Hit any key to return to system")) << t->dump();
  EXPECT_EQ(t->text_at(kQuestionRow, kAnswerColumn, 9), "ab*Break*") << t->dump();
  t->wait_for_key_wait();
  t->send("x");
  EXPECT_EQ(t->wait_exit(), std::optional<int>(130));
  // Back on the normal screen, the final DOS screen is still there.
  EXPECT_FALSE(t->on_alternate_screen());
  bool found = false;
  int question_row = 0;
  for (int row = 1; row <= t->rows(); ++row) {
    if (t->row_text(row).find(kQuestion + "ab*Break*") != std::string::npos) {
      found = true;
      question_row = row;
    }
  }
  ASSERT_TRUE(found) << t->dump();
  EXPECT_EQ(t->text_at(question_row, kQuestionColumn, 37), kQuestion);
  EXPECT_TRUE(t->cursor().visible) << t->dump();
  EXPECT_EQ(t->cell(question_row, kQuestionColumn).foreground, kTermGrey);
  EXPECT_TRUE(t->line_mode()) << "the shell gets its line mode back";
}

TEST_F(TerminalTest, ATooSmallTerminalShowsANoticeAndTheScreenComesBack) {
  auto t = start();
  t->type("ab");
  t->resize(20, 70);
  ASSERT_TRUE(t->wait_for_text("at least 80 columns by 25 rows")) << t->dump();
  // Typed blind, this answer would be refused with a bell: it waits instead.
  t->send("c\r");
  t->wait_settled();
  EXPECT_EQ(t->bells(), 0) << "no key is taken while the screen cannot be seen";
  t->resize(25, 80);
  ASSERT_TRUE(t->wait_for([&] { return t->bells() == 1; })) << "the held keys come once it is seen\n" << t->dump();
  ASSERT_TRUE(t->wait_for([&] { return t->text_at(kQuestionRow, kQuestionColumn, 40) == kQuestion + "abc"; }))
      << t->dump() << "refused, and asked again in the same place";
  t->type("y");
  t->type(keys::kEnter);
  EXPECT_TRUE(t->wait_for([&] { return t->text_at(kQuestionRow, kQuestionColumn, 10) != kQuestion.substr(0, 10); }))
      << "the dialogue goes on\n" << t->dump();
}

TEST_F(TerminalTest, TheTooSmallNoticeIsWrappedToTheTerminal) {
  auto t = start();
  t->resize(5, 20);
  ASSERT_TRUE(t->wait_for([&] {
    return t->row_text(2) == "  Please make the   " && t->row_text(3) == "terminal at least 80" &&
           t->row_text(4) == "columns by 25 rows. ";
  })) << "three lines, each centred, the block too\n" << t->dump();
  t->wait_settled();
  EXPECT_EQ(t->row_text(1) + t->row_text(5), std::string(40, ' ')) << t->dump();
  t->resize(1, 1);
  ASSERT_TRUE(t->wait_for([&] { return t->row_text(1) == "P"; })) << "what fits\n" << t->dump();
  t->resize(25, 80);
  EXPECT_TRUE(t->wait_for_text(kQuestion)) << t->dump();
}

TEST_F(TerminalTest, ALargerTerminalCentresTheScreenInTheBorderColour) {
  auto t = start(30, 100);
  // 80x25 centred in 100x30: rows 3-27, columns 11-90.
  EXPECT_EQ(t->text_at(kQuestionRow + 2, kQuestionColumn + 10, 37), kQuestion) << t->dump();
  EXPECT_EQ(t->cell(1, 1).background, kTermBlack);
  t->type("y");
  t->type(keys::kEnter);
  // The colour scheme's border is blue: the margin turns blue, the screen inside keeps its cells.
  ASSERT_TRUE(t->wait_for([&] { return t->cell(1, 1).background == kTermBlue; })) << t->dump();
  for (auto [row, column] : {std::pair{1, 1}, std::pair{30, 100}, std::pair{15, 10}, std::pair{2, 50},
                             std::pair{28, 50}, std::pair{15, 91}}) {
    EXPECT_EQ(t->cell(row, column).background, kTermBlue) << row << "," << column;
  }
  EXPECT_NE(t->cell(3, 11).text, " ") << "the frame's corner\n" << t->dump();
}

TEST_F(TerminalTest, TheCursorHidesOutsideLineEntryAndTheChosenColourBlinks) {
  auto t = start();
  for (std::string_view k : {"y", "\r", "n", "\r"}) t->type(k);
  ASSERT_TRUE(t->wait_for_text("Which drive")) << t->dump();
  EXPECT_FALSE(t->cursor().visible) << "a single-key question shows no cursor";
  for (std::string_view k : {"c", "\r", "2", "\r", "4", "\r", "3", "\r", "1", "2", "\r"}) t->type(k);
  ASSERT_TRUE(t->wait_for_text("Are the selected colors okay")) << t->dump();
  const e2e::ScreenCell block = t->cell(kQuestionRow, 60);
  EXPECT_TRUE(block.blink) << t->dump();
  EXPECT_EQ(block.foreground, 2) << "PC green is the terminal's green";
  EXPECT_FALSE(t->cell(kQuestionRow, 59).blink) << "only the block blinks";
}

TEST_F(TerminalTest, TheNumericKeypadTypesColourNumbersAndEnter) {
  // The keypad in keypad-transmit mode, as xterm and tmux send it.
  constexpr std::string_view kKeypadEnter = "\x1bOM";
  constexpr std::string_view kKeypadDigit[] = {"\x1bOp", "\x1bOq", "\x1bOr", "\x1bOs", "\x1bOt",
                                               "\x1bOu", "\x1bOv", "\x1bOw", "\x1bOx", "\x1bOy"};
  auto t = start();
  t->type("y");
  t->type(kKeypadEnter);
  for (std::string_view k : {"n", "\r", "c", "\r"}) t->type(k);
  ASSERT_TRUE(t->wait_for_text("foreground")) << t->dump();
  t->type(kKeypadDigit[2]);
  ASSERT_TRUE(t->wait_for([&] { return t->cursor().visible; }));
  const e2e::CursorState after_digit = t->cursor();
  EXPECT_EQ(t->text_at(after_digit.row, after_digit.column - 1, 1), "2") << "echoed as the digit\n" << t->dump();
  t->type(kKeypadEnter);
  for (int digit : {4, 3}) {
    t->type(kKeypadDigit[digit]);
    t->type(kKeypadEnter);
  }
  t->type(kKeypadDigit[1]);
  t->type(kKeypadDigit[2]);
  t->type(kKeypadEnter);
  ASSERT_TRUE(t->wait_for_text("Are the selected colors okay")) << t->dump();
  const e2e::ScreenCell block = t->cell(kQuestionRow, 60);
  EXPECT_TRUE(block.blink) << t->dump();
  EXPECT_EQ(block.foreground, 2) << "the accent colour typed on the keypad as 1, 2";
}

TEST_F(TerminalTest, TheKeypadTypesItsKeysUnderTerminalsWhoseEntriesNameThemOtherwise) {
  // vt100's and PuTTY's entries call the keypad's keys corners and F5-F10.
  for (const char* term : {"vt100", "putty-256color", "xterm-256color"}) {
    RunOptions o = machine.options();
    o.environment = {std::string("TERM=") + term};
    PtyTerminal t(o);
    ASSERT_TRUE(t.wait_for_text(kQuestion)) << term << "\n" << t.dump();
    const std::string finals = "pqrstuvwxynlmjkoX";
    for (char final : finals) t.type(std::string("\x1bO") + final);
    EXPECT_EQ(answer(t, 17), "0123456789.,-*+/=") << term << "\n" << t.dump();
  }
}

// The cell right after text on the screen; {0, 0} where it is not shown.
std::pair<int, int> after_text(const PtyTerminal& t, const std::string& text) {
  const int length = static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  for (int row = 1; row <= t.rows(); ++row) {
    for (int column = 1; column + length - 1 <= t.columns(); ++column) {
      if (t.text_at(row, column, length) == text) return {row, column + length};
    }
  }
  return {0, 0};
}

// Screen readers follow the terminal's cursor even while it is hidden: at a
// wait for one key it stands right after the question's last character.
TEST_F(TerminalTest, AtEachOneKeyQuestionTheHiddenCursorStandsRightAfterIt) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::string question;  // its last characters
    bool empty_drive_a = false;
  };
  const Case cases[] = {
      {"the new drive", {"y", "\r", "n", "\r"}, "Which drive is the new zandorimatic to be on (A,B,C,D)...?"},
      {"an improper new drive", {"y", "\r", "n", "\r", "x"}, "press any key to continue."},
      {"the existing drive", {"y", "\r", "y", "\r"}, "Which drive is the existing copy of zandorimatic on (B,C,D)...?"},
      {"an improper existing drive", {"y", "\r", "y", "\r", "x"}, "press any key to continue."},
      {"the open-error screen", {"y", "\r", "y", "\r", "c", "VORLA", "\r"}, "Press return to try again or Q to quit"},
      {"the colours' confirmation", {"y", "\r", "n", "\r", "c", "\r", "2\r", "4\r", "3\r", "12\r"},
       "Are the selected colors okay?.....(Y/N) \xe2\x96\x88"},
      {"the master copy not found", {"y", "\r"}, "Press any key to continue.", true},
  };
  for (const Case& c : cases) {
    files_test::ScratchFolder empty;
    RunOptions o = machine.options();
    if (c.empty_drive_a) o.arguments = {"--drive", "A=" + empty.str(), "--drive", "C=" + machine.c.str()};
    PtyTerminal t(o);
    for (const std::string& k : c.keys) t.type(k);
    ASSERT_TRUE(t.wait_for_text(c.question)) << c.what << "\n" << t.dump();
    ASSERT_TRUE(t.wait_for_key_wait()) << c.what;
    const auto [row, column] = after_text(t, c.question);
    const e2e::CursorState cursor = t.cursor();
    EXPECT_FALSE(cursor.visible) << c.what;
    EXPECT_EQ(cursor.row, row) << c.what << "\n" << t.dump();
    EXPECT_EQ(cursor.column, column) << c.what << "\n" << t.dump();
  }
}

// The alternate screen is left empty. tmux reflows it to the size it had
// when it was entered as it leaves it, and rows drawn wider than that come
// back onto the normal screen over the final screen; an empty screen has
// nothing to reflow. (libvterm leaves it cleanly either way: the bytes tell.)
TEST_F(TerminalTest, AfterAResizeTheAlternateScreenIsLeftEmpty) {
  auto t = start();
  t->type("ab");
  t->resize(30, 100);
  ASSERT_TRUE(t->wait_for([&] { return t->text_at(kQuestionRow + 2, kQuestionColumn + 10, 37) == kQuestion; }))
      << t->dump();
  t->send(keys::kCtrlC);
  ASSERT_TRUE(t->wait_for_text("Hit any key to return to system")) << t->dump();
  t->wait_for_key_wait();
  const std::size_t before_end = t->bytes_received();
  t->send("x");
  ASSERT_EQ(t->wait_exit(), std::optional<int>(130));
  const std::string& raw = t->raw_output();
  const std::size_t left = raw.find("\x1b[?1049l", before_end);
  ASSERT_NE(left, std::string::npos) << "the alternate screen is left";
  const std::size_t cleared = raw.rfind("\x1b[2J", left);
  EXPECT_TRUE(cleared != std::string::npos && cleared >= before_end) << "cleared before it is left";
  const std::size_t drawn = raw.find("Hit any key", cleared == std::string::npos ? before_end : cleared);
  EXPECT_GT(drawn, left) << "nothing drawn on it between the clear and its end";
  EXPECT_FALSE(t->on_alternate_screen());
  EXPECT_TRUE(t->wait_for_text(kQuestion + "ab*Break*")) << "the final screen\n" << t->dump();
}

TEST_F(TerminalTest, TheFinalScreenUnderAnEntryWithPaddingShowsNoPadding) {
  // vt100's entry asks for delays ($<2>) that only the screen library turns into time.
  RunOptions o = machine.options();
  o.environment = {"TERM=vt100"};
  PtyTerminal t(o);
  ASSERT_TRUE(t.wait_for_text(kQuestion)) << t.dump();
  t.type("ab");
  t.send(keys::kCtrlC);
  ASSERT_TRUE(t.wait_for_text("Hit any key")) << t.dump();
  t.wait_for_key_wait();
  const std::size_t before_end = t.bytes_received();
  t.send("x");
  ASSERT_EQ(t.wait_exit(), std::optional<int>(130));
  EXPECT_EQ(t.raw_output().find("$<", before_end), std::string::npos) << t.dump();
  EXPECT_TRUE(t.wait_for_text(kQuestion + "ab*Break*")) << "the final screen\n" << t.dump();
}

TEST_F(TerminalTest, KeysTypedBeforeTheProgramStartedAnswerItsQuestions) {
  // The program asks the terminal about itself at the start: the keys
  // typed ahead are read along with the replies and are not lost.
  struct Case {
    const char* what;
    bool answers;
  };
  for (const Case& c : {Case{"a terminal that replies", true}, Case{"a terminal that replies nothing", false}}) {
    // Typed at the shell's line mode, whose driver delivers each Enter as LF.
    RunOptions o = machine.options();
    o.typed_before_start = "y\rn\r";
    o.answers_queries = c.answers;
    PtyTerminal t(o);
    ASSERT_TRUE(t.wait_for_text("Which drive")) << c.what << ": both answers taken, each ended by its Enter\n"
                                                << t.dump();
    t.type("c");
    ASSERT_TRUE(t.wait_for_text("In which directory")) << c.what << "\n" << t.dump();
    t.type("ab\n");  // typed now: LF is Ctrl+Enter again, which the editor ignores
    EXPECT_EQ(t.text_at(kQuestionRow, 58, 3), "ab ") << c.what << "\n" << t.dump();
  }
}

TEST_F(TerminalTest, OnlyATerminalThatCanSetTheCursorsShapeIsAskedAboutItself) {
  struct Case {
    const char* term;
    bool asked;
  };
  for (const Case& c : {Case{"xterm-256color", true}, Case{"tmux-256color", true}, Case{"vt220", false},
                        Case{"linux", false}}) {
    RunOptions o = machine.options();
    o.environment = {std::string("TERM=") + c.term};
    o.meta_sends_escape = 2;
    PtyTerminal t(o);
    ASSERT_TRUE(t.wait_for_key_wait()) << c.term << "\n" << t.dump();
    const std::string& raw = t.raw_output();
    EXPECT_EQ(raw.find("\x1bP$q q\x1b\\") != std::string::npos, c.asked) << c.term;
    EXPECT_EQ(raw.find("\x1b[?1036$p") != std::string::npos, c.asked) << c.term;
    EXPECT_EQ(raw.find("\x1b[?1036h") != std::string::npos, c.asked) << c.term;
  }
}

TEST_F(TerminalTest, AltAsAnEscPrefixWhileTheProgramRunsAndAsFoundAfter) {
  struct Case {
    const char* what;
    int meta_state;  // what the terminal reports for mode 1036
    bool fatal;      // ends by SIGABRT; else by SIGTERM
    bool switched;   // the program turns the mode on, and off at the end
  };
  const Case cases[] = {
      {"off (xterm's default): on while the program runs, off after", 2, false, true},
      {"off, and a fatal signal ends the program: off after", 2, true, true},
      {"already on: left alone", 1, false, false},
      {"a terminal that does not know the mode: left alone", 0, false, false},
  };
  for (const Case& c : cases) {
    RunOptions o = machine.options();
    o.meta_sends_escape = c.meta_state;
    PtyTerminal t(o);
    ASSERT_TRUE(t.wait_for_key_wait()) << c.what << "\n" << t.dump();
    const std::string& raw = t.raw_output();
    const std::size_t on = raw.find("\x1b[?1036h");
    EXPECT_EQ(on != std::string::npos, c.switched) << c.what;
    if (c.switched) {
      EXPECT_LT(on, raw.find("Do you have")) << c.what << ": before the first question";
    }
    t.send_signal(c.fatal ? SIGABRT : SIGTERM);
    ASSERT_TRUE(t.wait_exit().has_value()) << c.what;
    const std::size_t off = raw.find("\x1b[?1036l");
    EXPECT_EQ(off != std::string::npos, c.switched) << c.what;
    if (c.switched) {
      EXPECT_GT(off, on) << c.what;
      EXPECT_EQ(raw.find("\x1b[?1036h", on + 1), std::string::npos) << c.what << ": once";
      EXPECT_EQ(raw.find("\x1b[?1036l", off + 1), std::string::npos) << c.what << ": once";
    }
  }
}

struct ExitCase {
  const char* what;
  std::vector<std::string> arguments;
  int status;
  const char* shown;  // text the terminal shows at the end
  std::vector<std::string> environment = {};  // over the usual TERM and LANG
};

// The full screen without a terminal is refused, and the refusal names the
// frontend that works there; asked for nothing, that one is taken.
TEST(TerminalExit, WithoutATerminalTheScreenIsRefusedAndLinesAreTaken) {
  files_test::ScratchFolder folder;
  struct Case {
    const char* arguments;
    int status;
    const char* said;  // on standard error
  };
  const Case cases[] = {
      {"--frontend=screen", 2, "must be a terminal for the full screen (or run with --frontend=lines, or unattended with --keys FILE)"},
      // Lines from /dev/null: the input ends at the first question.
      {"", 3, "no more keys: the input ended"},
  };
  for (const Case& c : cases) {
    const std::string err = folder.str() + "/err.txt";
    const std::string command = std::string(VEZOVODA_BINARY) + " " + c.arguments + " </dev/null >/dev/null 2>" + err;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.arguments;
    EXPECT_NE(folder.get("err.txt").find(c.said), std::string::npos) << c.arguments << ": " << folder.get("err.txt");
  }
}

TEST(TerminalExit, StatusesOfTheHostsEnds) {
  files_test::ScratchFolder folder;
  folder.put("short.keys", "y{Enter}");
  folder.put("bad.keys", "{Nonsense}");
  folder.put("empty.keys", "");
  folder.put("junk.keys", std::string("\x7f" "ELF\x02\x01\x01\0\0", 9));
  const ExitCase cases[] = {
      {"help", {"--help"}, 0, "Exit status:"},
      {"version", {"--version"}, 0, "vezovoda "},
      {"unknown option", {"--frobnicate"}, 2, "unknown option '--frobnicate'"},
      {"bad drive", {"--drive", "7=/tmp"}, 2, "--drive '7=/tmp'"},
      {"drive folder missing", {"--drive", "C=" + folder.str() + "/nothing"}, 2, "no such folder"},
      {"missing response file", {"--keys", folder.str() + "/none.keys"}, 2, "none.keys"},
      {"bad response file", {"--keys", folder.str() + "/bad.keys"}, 2, "line 1"},
      {"binary junk for a response file", {"--keys", folder.str() + "/junk.keys"}, 2, "no code page 437 key"},
      {"a folder for a response file", {"--keys", folder.str()}, 2, "a folder, not a response file"},
      {"an empty response file", {"--drive", "A=" + folder.str(), "--keys", folder.str() + "/empty.keys"}, 3,
       "no more keys"},
      // Refused before the run, not after it: nothing is read or written.
      {"a record file in a missing folder", {"--keys", folder.str() + "/short.keys", "--record", folder.str() + "/no/r.keys"},
       2, "r.keys: no such folder"},
      {"a screen file that is a folder", {"--keys", folder.str() + "/short.keys", "--screen-out", folder.str()}, 2,
       "a folder, not a file"},
      {"drive flag in upper case", {"--drive", "C=" + folder.str() + ":RO"}, 2, "may follow the folder"},
      {"drive flag rw", {"--drive", "C=" + folder.str() + ":rw"}, 2, "may follow the folder"},
      {"response file runs out", {"--drive", "A=" + folder.str(), "--keys", folder.str() + "/short.keys"}, 3,
       "no more keys"},
      // The screen library keeps what it read of a terminal it refuses: its
      // leak, not the program's, so the leak check is off for this one run.
      {"a terminal the screen library does not know", {"--frontend=screen"}, 2, "cannot drive this terminal",
       {"TERM=no-such-term", "ASAN_OPTIONS=detect_leaks=0"}},
      {"a terminal that cannot place the cursor", {"--frontend=screen"}, 2,
       "cannot drive this terminal (TERM=dumb): it cannot place", {"TERM=dumb"}},
  };
  for (const ExitCase& c : cases) {
    RunOptions o;
    o.arguments = c.arguments;
    o.environment = c.environment;
    PtyTerminal t(o);
    EXPECT_EQ(t.wait_exit(), std::optional<int>(c.status)) << c.what;
    EXPECT_TRUE(t.wait_for_text(c.shown)) << c.what << "\n" << t.dump();
  }
}

TEST(TerminalExit, AnUndrivableTerminalSaysWhyAndWhatToDo) {
  struct Case {
    const char* term;
    const char* why;
  };
  const Case cases[] = {
      {"no-such-term", "the terminfo database has no entry for it"},
      {"dumb", "it cannot place the cursor"},
  };
  for (const Case& c : cases) {
    RunOptions o;
    o.arguments = {"--frontend=screen"};  // without it, such a terminal gets the lines
    o.environment = {std::string("TERM=") + c.term, "ASAN_OPTIONS=detect_leaks=0"};
    PtyTerminal t(o);
    EXPECT_EQ(t.wait_exit(), std::optional<int>(2)) << c.term;
    const std::string said = t.raw_output();
    const std::string want = std::string("vezovoda: cannot drive this terminal (TERM=") + c.term + "): " + c.why +
                             "; set TERM to the terminal's name, or run with --frontend=lines or unattended "
                             "with --keys FILE";
    EXPECT_NE(said.find(want), std::string::npos) << said;
  }
}

// The address-space limit of the shell's ulimit stands for a machine without
// the memory: the file is refused with a message, the program does not abort.
// A response file larger than the memory the program may take is checked and
// played from the file; what cannot be read twice and never ends is refused.
TEST(TerminalExit, AResponseFileLargerThanTheMemoryIsPlayedAndEndlessInputRefused) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  files_test::ScratchFolder folder;
  struct Case {
    std::string input;  // shell words that give the response file, then --keys FILE
    int status;
    std::string_view message_part;
  };
  // Sparse files: sizes without the disk space, all of it a comment after
  // the keys (NULs in a comment are no keys), far beyond the memory limit.
  const std::string big = folder.str() + "/big.keys";
  const std::string err = folder.str() + "/err.txt";
  const Case cases[] = {
      {"printf \"#\" > " + big + " && truncate -s 1G " + big + " && exec {} --keys " + big, 3, "no more keys"},
      {"printf \"{Esc}\\n#\" > " + big + " && truncate -s 300M " + big + " && exec {} --keys " + big, 3, "no more keys"},
      {"yes y | exec {} --keys /dev/stdin", 2, "more than 8 MiB from a pipe or device"},
      {"exec {} --keys /dev/zero", 2, "line 1, column 1: character U+0 "},
  };
  for (const Case& c : cases) {
    std::string command = "ulimit -v 400000 && " + c.input + " 2>" + err;
    command.replace(command.find("{}"), 2, VEZOVODA_BINARY);
    const int status = std::system(("sh -c '" + command + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.input;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.input << ": " << folder.get("err.txt");
    EXPECT_NE(folder.get("err.txt").find(c.message_part), std::string::npos) << c.input << ": " << folder.get("err.txt");
  }
#endif
}

// The program catches SIGTERM: its ending signals' handlers are in place.
bool catches_sigterm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
      return (caught >> (SIGTERM - 1) & 1) != 0;
    }
  }
  return false;
}

// A response file that never comes (a FIFO nobody writes, a writer that says
// nothing, a terminal nobody types at) is waited for until the first ending
// signal, which ends the run with its status and the log's end line.
TEST(TerminalExit, TheFirstEndingSignalEndsTheWaitForAResponseFile) {
  files_test::ScratchFolder folder;
  const std::string fifo = folder.str() + "/keys.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string keys;
    bool silent_writer;
  };
  const Case cases[] = {
      {"a FIFO with no writer", fifo, false},
      {"a FIFO whose writer writes nothing", fifo, true},
      {"the terminal, where nobody types", "/dev/stdin", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read and write: the test holds the FIFO open as a writer without blocking.
    const int writer = c.silent_writer ? ::open(fifo.c_str(), O_RDWR | O_CLOEXEC) : -1;
    const std::string log = folder.str() + "/install.log";
    RunOptions options;
    options.arguments = {"--keys", c.keys, "--log", log};
    PtyTerminal t(options);
    EXPECT_TRUE(t.wait_for([&] { return catches_sigterm(t.pid()); })) << "the handlers never came";
    t.send_signal(SIGTERM);  // once: a second would end it whatever it does
    EXPECT_EQ(t.wait_exit(), std::optional<int>(128 + SIGTERM));
    EXPECT_NE(folder.get("install.log").find("status=143"), std::string::npos) << folder.get("install.log");
    if (writer >= 0) ::close(writer);
  }
}

TEST_F(TerminalTest, EndingSignalsGiveTheTerminalBackWithTheFinalScreen) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    auto t = start();
    t->type("ab");
    t->send_signal(signal_number);
    EXPECT_EQ(t->wait_exit(), std::optional<int>(128 + signal_number));
    EXPECT_FALSE(t->on_alternate_screen()) << t->dump();
    EXPECT_TRUE(t->wait_for_text(kQuestion + "ab")) << "the last screen stays in view\n" << t->dump();
    EXPECT_TRUE(t->cursor().visible);
    EXPECT_EQ(t->cursor().shape, kShapeBlock) << "the terminal's own cursor shape again";
    EXPECT_TRUE(t->line_mode());
  }
}

TEST_F(TerminalTest, AfterSighupNothingMoreIsWritten) {
  auto t = start();
  t->wait_settled();
  const std::size_t before = t->bytes_received();
  t->send_signal(SIGHUP);
  EXPECT_EQ(t->wait_exit(), std::optional<int>(128 + SIGHUP));
  EXPECT_EQ(t->bytes_received(), before) << "no final screen, no farewell to a terminal that is gone";
  EXPECT_TRUE(t->line_mode()) << "its modes are put back all the same";
}

// The cursor shapes the program set (DECSCUSR, CSI n SP q), in order.
std::vector<std::string> cursor_shape_codes(const std::string& raw) {
  std::vector<std::string> codes;
  for (std::size_t at = raw.find("\x1b["); at != std::string::npos; at = raw.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < raw.size() && std::isdigit(static_cast<unsigned char>(raw[end]))) ++end;
    if (raw.compare(end, 2, " q") == 0) codes.push_back(raw.substr(at + 2, end - at - 2));
  }
  return codes;
}

TEST_F(TerminalTest, TheCursorShapeIsGivenBackAsTheTerminalReportedItOnlyWhereItWasChanged) {
  struct Case {
    const char* what;
    int rows;
    std::string term;
    bool break_stop;         // ends by Ctrl+C and a key; else by SIGTERM
    std::string user_shape;  // the shape the user had (DECSCUSR); "": the terminal's default
    bool answers;            // the terminal reports the shape when asked
    std::string given_back;  // the last shape code written; "": none written at all
  };
  const Case cases[] = {
      {"a steady bar, the break stop ends", 25, "xterm-256color", true, "6", true, "6"},
      {"a steady bar, SIGTERM ends", 25, "xterm-256color", false, "6", true, "6"},
      {"a steady underline", 25, "xterm-256color", true, "4", true, "4"},
      {"the terminal's default, reported as a blinking block", 25, "xterm-256color", true, "", true, "1"},
      {"a steady bar the terminal does not report: the user's configured shape", 25, "xterm-256color", true,
       "6", false, "0"},
      {"too small from the start: no cursor shown, none set", 20, "xterm-256color", false, "6", true, ""},
      {"a terminal without Ss", 25, "vt220", true, "6", true, ""},
  };
  for (const Case& c : cases) {
    RunOptions o = machine.options(c.rows);
    o.environment = {"TERM=" + c.term};
    if (!c.user_shape.empty()) o.terminal_state = "\x1b[" + c.user_shape + " q";
    o.answers_cursor_shape = c.answers;
    PtyTerminal t(o);
    const e2e::CursorState before = t.cursor();
    ASSERT_TRUE(t.wait_for_text(c.rows < 25 ? "80 columns" : "Do you have")) << c.what << "\n" << t.dump();
    if (c.break_stop) {
      t.type("ab");
      t.send(keys::kCtrlC);
      ASSERT_TRUE(t.wait_for_text("Hit any key")) << c.what << "\n" << t.dump();
      t.wait_for_key_wait();
      t.send("x");
    } else {
      t.send_signal(SIGTERM);
    }
    ASSERT_TRUE(t.wait_exit().has_value()) << c.what;
    const std::vector<std::string> codes = cursor_shape_codes(t.raw_output());
    std::string all;
    for (const std::string& code : codes) all += "[" + code + "]";
    if (c.given_back.empty()) {
      EXPECT_TRUE(codes.empty()) << c.what << ": nothing to give back, " << all;
      continue;
    }
    ASSERT_GE(codes.size(), 2u) << c.what << ": " << all;
    EXPECT_EQ(codes.back(), c.given_back) << c.what << ": the user's own shape last, " << all;
    EXPECT_EQ(std::count(codes.begin(), codes.end(), c.given_back), 1) << c.what << ": given back once, " << all;
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "2"), 0) << c.what << ": no steady block, " << all;
    if (c.answers) {
      EXPECT_EQ(t.cursor().shape, before.shape) << c.what;
      EXPECT_EQ(t.cursor().blink, before.blink) << c.what;
    }
  }
}

TEST_F(TerminalTest, AFatalSignalDoesNotLeaveTheTerminalRaw) {
  auto t = start();
  t->send_signal(SIGABRT);
  EXPECT_EQ(t->wait_exit(), std::optional<int>(128 + SIGABRT));
  EXPECT_FALSE(t->on_alternate_screen()) << t->dump();
  EXPECT_TRUE(t->cursor().visible);
  EXPECT_TRUE(t->line_mode());
}

TEST_F(TerminalTest, CtrlZCtrlQCtrlSAndCtrlBackslashArriveAsKeys) {
  auto t = start();
  t->type("\x1a");  // Ctrl+Z: a character key, not a suspend
  t->type("\x11");  // Ctrl+Q and Ctrl+S: not flow control
  t->type("\x13");
  EXPECT_EQ(answer(*t, 3), "\xe2\x86\x92\xe2\x97\x84\xe2\x80\xbc") << t->dump();
  t->type("\x1d");  // Ctrl+]: left
  EXPECT_EQ(t->cursor().column, kAnswerColumn + 2);
  t->type("\x1c");  // Ctrl+\\: right, not a quit
  t->type("\x1c");
  EXPECT_EQ(t->cursor().column, kAnswerColumn + 4) << "at the end Ctrl+\\ appends a blank";
  EXPECT_FALSE(t->wait_exit(std::chrono::milliseconds(50)).has_value()) << "still running";
}

TEST_F(TerminalTest, InsideTmuxItsOwnHomeAndEndSequences) {
  RunOptions o = machine.options();
  o.environment = {"TERM=tmux-256color"};
  PtyTerminal t(o);
  ASSERT_TRUE(t.wait_for_key_wait()) << t.dump();
  t.type("abc");
  t.type("\x1b[1~");  // Home as tmux sends it
  t.type("X");
  t.type("\x1b[4~");  // End
  t.type("d");
  EXPECT_EQ(t.text_at(kQuestionRow, kAnswerColumn, 4), "Xbcd") << t.dump();
}

TEST_F(TerminalTest, WithoutAUtf8LocaleTheFrameIsDrawnWithTheLineDrawingSet) {
  RunOptions o = machine.options();
  o.environment = {"LANG=C", "LC_ALL=C"};
  PtyTerminal t(o);
  ASSERT_TRUE(t.wait_for_text(kQuestion)) << t.dump();
  t.type("y");
  t.type(keys::kEnter);
  // libvterm shows the DEC line-drawing set as the box characters. (Rows that
  // end in a long run are not checked at column 80: ncurses sends those runs
  // with REP, which libvterm 0.1 places one column off.)
  ASSERT_TRUE(t.wait_for([&] { return t.text_at(1, 1, 2) == "\xe2\x94\x8c\xe2\x94\x80"; })) << t.dump();
  t.wait_settled();
  EXPECT_EQ(t.text_at(2, 1, 3), "\xe2\x94\x82 \xe2\x94\x8c") << t.dump();
  EXPECT_EQ(t.text_at(2, 78, 3), "\xe2\x94\x90 \xe2\x94\x82");
  EXPECT_EQ(t.text_at(12, 11, 6), "Do you") << "letters stay letters";
}

TEST_F(TerminalTest, OnAnEightColourTerminalBrightColoursAreBold) {
  RunOptions o = machine.options();
  o.environment = {"TERM=xterm"};
  PtyTerminal t(o);
  ASSERT_TRUE(t.wait_for_text(kQuestion)) << t.dump();
  t.type("y");
  t.type(keys::kEnter);
  ASSERT_TRUE(t.wait_for([&] { return t.cell(1, 1).background == kTermBlue; })) << t.dump();
  const e2e::ScreenCell outer = t.cell(1, 1);  // red frame
  EXPECT_EQ(outer.foreground, 1);
  EXPECT_FALSE(outer.bold);
  const e2e::ScreenCell inner = t.cell(3, 5);  // yellow frame: dark yellow made bold
  EXPECT_EQ(inner.foreground, 3) << t.dump();
  EXPECT_TRUE(inner.bold);
}

TEST_F(TerminalTest, ARecordedRunReplaysToTheSameEnd) {
  files_test::ScratchFolder out;
  const std::string record = out.str() + "/run.keys";
  RunOptions o = machine.options();
  o.arguments.insert(o.arguments.end(), {"--record", record, "--screen-out", out.str() + "/first.txt"});
  {
    PtyTerminal t(o);
    ASSERT_TRUE(t.wait_for_key_wait()) << t.dump();
    t.type("a,b");
    t.type(keys::kEnter);  // Redo from start
    t.type("ab");
    t.send(keys::kCtrlC);  // the break stop, then any key
    ASSERT_TRUE(t.wait_for_text("Hit any key")) << t.dump();
    t.wait_for_key_wait();
    t.send("x");
    ASSERT_TRUE(t.wait_exit().has_value()) << t.dump();
  }
  RunOptions replay = machine.options();
  replay.arguments.insert(replay.arguments.end(), {"--keys", record, "--screen-out", out.str() + "/again.txt"});
  PtyTerminal again(replay);
  ASSERT_TRUE(again.wait_exit().has_value());
  ASSERT_FALSE(out.get("first.txt").empty());
  EXPECT_EQ(out.get("again.txt"), out.get("first.txt"));
}

TEST_F(TerminalTest, AHangUpEndsTheProgram) {
  auto t = start();
  t->hang_up();
  const std::optional<int> status = t->wait_exit();
  ASSERT_TRUE(status.has_value()) << "the program must not linger without its terminal";
  EXPECT_NE(*status, 0);
}

// A terminal that stopped reading (a frozen window or connection) holds the
// program's writes up; once an ending signal came, it is taken as gone after
// a bound, and the program ends by the signal without a second one.
TEST_F(TerminalTest, SigtermEndsTheProgramThoughTheTerminalStoppedReading) {
  auto t = start();
  t->stop_reading();
  // Each resize redraws the whole screen, until the terminal's buffer is full.
  for (int i = 0; i < 400 && !t->blocked_writing(); ++i) {
    t->resize(25 + i % 2, 80);
    t->wait_for([&] { return t->blocked_writing(); }, e2e::Deadline(20));
  }
  ASSERT_TRUE(t->blocked_writing()) << "the program's writes are held up";
  t->send_signal(SIGTERM);
  EXPECT_EQ(t->wait_exit(), std::optional<int>(128 + SIGTERM)) << "ended by the first signal";
}

// A program a shell started meets the hang-up as the end of its input: the
// shell takes the SIGHUP and passes it on later, if at all. Its writes to a
// hung-up terminal only fail, so strace shows them.
TEST_F(TerminalTest, ATerminalThatHungUpBeforeItsSignalCameIsWrittenNothing) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh)";
  files_test::ScratchFolder out;
  const std::string trace = out.str() + "/trace.txt";
  RunOptions o = machine.options();
  o.program = "/usr/bin/strace";
  std::vector<std::string> arguments = {"-f", "-qq", "-o", trace, "-e", "trace=write,writev", "-e", "signal=none",
                                        VEZOVODA_BINARY};
  arguments.insert(arguments.end(), o.arguments.begin(), o.arguments.end());
  o.arguments = arguments;
  o.hang_up_signal_blocked = true;
  PtyTerminal t(o);
  ASSERT_TRUE(t.wait_for_text(kQuestion)) << t.dump();
  t.wait_settled();
  t.hang_up();
  ASSERT_TRUE(t.wait_exit().has_value()) << "the program must not linger without its terminal";
  std::ifstream in(trace);
  std::string line;
  std::vector<std::string> refused;
  bool traced = false;
  while (std::getline(in, line)) {
    bool to_screen = false;  // standard output or error, both the terminal
    for (const char* call : {" write(1,", " writev(1,", " write(2,", " writev(2,"}) {
      to_screen = to_screen || line.find(call) != std::string::npos;
    }
    traced = traced || to_screen;
    if (to_screen && line.find("EIO") != std::string::npos) refused.push_back(line);
  }
  ASSERT_TRUE(traced) << "strace saw the program's screen";
  EXPECT_TRUE(refused.empty()) << refused.size() << " writes after the hang-up, the first: " << refused.front();
}

}  // namespace
