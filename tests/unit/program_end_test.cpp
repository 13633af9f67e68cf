// The program's ends: the normal end, the untrapped-error stop, the break stop.

#include <gtest/gtest.h>

#include "runtime/line_editor.h"
#include "runtime/run_time_error.h"
#include "tests/support/test_runtime.h"

namespace {

using test_support::TestRuntime;

// Paints row with text in one attribute, as a screen the stop will write over.
void paint(Console& con, int row, std::uint8_t attribute) {
  // Goes straight to the grid, so the cursor and the current colours stay as they are.
  for (int column = 1; column <= kScreenColumns; ++column) con.grid.at(row, column) = Cell{'.', attribute};
}

TEST(EndProgram, LeavesTheScreenAndShowsTheCursor) {
  TestRuntime t;
  Console& con = t.console();
  set_cursor(con, 12, 30);
  print_text(con, "done", LineEnd::no);
  // A copy of the grid, so that anything the end writes shows as a difference.
  CellGrid before = con.grid;
  EXPECT_EQ(end_program(t.rt), kExitNormal);
  EXPECT_EQ(con.grid.cells, before.cells);
  // Column 30 plus the four letters of "done" is 34.
  EXPECT_EQ(t.display.cursor, (CursorView{12, 34, true, CursorShape::underline}));
  EXPECT_EQ(test_support::trimmed_row(t.display.shown, 12), std::string(29, ' ') + "done");
  EXPECT_EQ(t.bell.rings, 0);
  EXPECT_TRUE(t.clock.pauses.empty()) << "no key is awaited";
}

TEST(UntrappedErrorStop, LayoutColoursPauseAndOneKey) {
  TestRuntime t;
  Console& con = t.console();
  for (int row = 10; row <= 14; ++row) paint(con, row, 0x1E);
  // The current colours would give attribute 0x24, unlike the painted 0x1E, so the checks below
  // can tell which of the two the text took.
  set_colors(con, 4, 2, std::nullopt);
  set_cursor(con, 10, 5);
  // a and b come as one burst, c as a burst of its own.
  t.feed("{(}ab{)}c");
  ASSERT_EQ(t.keyboard.wait(), character_key('a'));  // b is now typed ahead
  EXPECT_EQ(untrapped_error_stop(t.rt, 61, "transfer_and_complete"), 61);
  // The stop starts with a line end, so the message stands on row 11, below the cursor's row 10.
  // Its 34 characters leave 46 of the painted dots.
  EXPECT_EQ(t.row(11), "Disk full in transfer_and_complete" + std::string(46, '.'));
  EXPECT_EQ(t.row(12), std::string(80, '.'));
  EXPECT_EQ(t.row(13), "Hit any key to return to system" + std::string(49, '.'));
  EXPECT_EQ(con.grid.at(11, 1).attribute, 0x1E) << "the text takes the colours already there";
  EXPECT_EQ(con.grid.at(13, 31).attribute, 0x1E);
  EXPECT_EQ(con.state.row, 14);
  EXPECT_EQ(con.state.column, 1);
  EXPECT_EQ(t.clock.pauses, std::vector<int>{500});
  EXPECT_EQ(t.keyboard.keys_left(), 0u) << "b was flushed, c was the key awaited";
}

TEST(UntrappedErrorStop, UnprintableErrorEndsWithItsStatus) {
  TestRuntime t;
  t.feed("x");
  // Not 1: that status says nothing was installed.
  EXPECT_EQ(untrapped_error_stop(t.rt, 1, "ask_new_drive"), kExitUnprintable);
  // A fresh console starts on row 1, and the first line end leads to row 2.
  EXPECT_EQ(t.row(2), "Unprintable error in ask_new_drive");
}

TEST(UntrappedErrorStop, OnRow25TheWholeScreenScrolls) {
  TestRuntime t;
  Console& con = t.console();
  set_colors(con, 7, 1, std::nullopt);
  set_cursor(con, 1, 1);
  print_text(con, "top", LineEnd::no);
  set_cursor(con, 5, 1);
  print_text(con, "second", LineEnd::no);
  set_cursor(con, 25, 1);
  print_text(con, "bottom", LineEnd::no);
  t.feed("x");
  EXPECT_EQ(untrapped_error_stop(t.rt, 53, "load_master_configuration"), 53);
  // Four line ends from row 25: every one scrolls all 25 rows.
  EXPECT_EQ(t.row(1), "second") << "rows 1-4 are lost";
  // The line ends come one before the message, two after it and one after the prompt. So bottom
  // rises by four, from 25 to 21; the message, written on row 25 after the first, rises by three
  // to 22; the prompt rises by one to 24.
  EXPECT_EQ(t.row(21), "bottom");
  EXPECT_EQ(t.row(22), "File not found in load_master_configuration");
  EXPECT_EQ(t.row(23), "");
  EXPECT_EQ(t.row(24), "Hit any key to return to system");
  EXPECT_EQ(t.row(25), "");
  EXPECT_EQ(con.state.row, 25);
  // Background 1 is the high half of the attribute, foreground 7 the low half.
  EXPECT_EQ(con.grid.at(25, 1).attribute, 0x17) << "the rows scrolled in take the current colours";
}

TEST(UntrappedErrorStop, FromRow24TheLineEndGoesToRow25) {
  TestRuntime t;
  Console& con = t.console();
  // The first line end leads from row 23 to 24 and the second to 25, neither with a scroll. The
  // last two scroll, so above ends on row 21 and the message on 22.
  set_cursor(con, 23, 1);
  print_text(con, "above", LineEnd::no);
  t.feed("x");
  untrapped_error_stop(t.rt, 5, "here");
  EXPECT_EQ(t.row(21), "above");
  EXPECT_EQ(t.row(22), "Illegal function call in here");
  EXPECT_EQ(t.row(24), "Hit any key to return to system");
  EXPECT_EQ(con.state.row, 25);
}

TEST(UntrappedErrorStop, EndsWithItsStatusWhenNoKeyIsLeftForIt) {
  TestRuntime t;
  // Nothing was fed, so the wait for a key finds the keyboard closed; the stop must still return
  // its status and not throw.
  EXPECT_EQ(untrapped_error_stop(t.rt, 5, "here"), 5);
  EXPECT_EQ(t.row(4), "Hit any key to return to system");
  EXPECT_TRUE(t.console().state.cursor_visible);
}

TEST(BreakStop, AfterTheTypedText) {
  TestRuntime t;
  Console& con = t.console();
  paint(con, 5, 0x70);
  set_cursor(con, 5, 1);
  t.feed("yes{Ctrl+C}");
  // The break comes in two parts: enter_line writes *Break* and throws, then finish_break_stop
  // adds the prompt and waits for the key.
  EXPECT_THROW(enter_line(con, "Go? "), BreakRequested);
  t.feed("x");
  EXPECT_EQ(finish_break_stop(t.rt), kExitBreak);
  EXPECT_EQ(t.row(5).substr(0, 14), "Go? yes*Break*");
  // "Go? yes" fills seven columns, so column 8 is the first star of *Break*, in the colours
  // already there.
  EXPECT_EQ(con.grid.at(5, 8).attribute, 0x70);
  // Right below the break, with no empty row between as there is after an error message.
  EXPECT_EQ(t.row(6), "Hit any key to return to system");
  EXPECT_EQ(con.state.row, 7);
  EXPECT_EQ(t.clock.pauses.size(), 1u);
}

TEST(BreakStop, AfterALineEndingInColumn80OfRow25EveryLineEndScrollsAllRows) {
  TestRuntime t;
  Console& con = t.console();
  set_cursor(con, 1, 1);
  print_text(con, "top", LineEnd::no);
  set_cursor(con, 2, 1);
  print_text(con, "next", LineEnd::no);
  // Ten digits from column 71 fill the row exactly to column 80.
  set_cursor(con, 25, 71);
  t.feed("0123456789{Ctrl+C}");
  EXPECT_THROW(enter_line(con, ""), BreakRequested);
  // "*Break*" follows the pending wrap, so it starts a row of its own.
  EXPECT_EQ(t.row(24), std::string(70, ' ') + "0123456789");
  EXPECT_EQ(t.row(25), "*Break*");
  t.feed("x");
  EXPECT_EQ(finish_break_stop(t.rt), kExitBreak);
  // One scroll came with *Break*; the line ends before and after the prompt bring two more, which
  // lift the digits from row 24 to 22.
  EXPECT_EQ(t.row(22), std::string(70, ' ') + "0123456789");
  EXPECT_EQ(t.row(23), "*Break*");
  EXPECT_EQ(t.row(24), "Hit any key to return to system");
  EXPECT_EQ(t.row(25), "");
  EXPECT_EQ(t.row(1), "") << "three scrolls of all 25 rows took top and next";
  EXPECT_EQ(con.state.row, 25);
  EXPECT_EQ(con.state.column, 1);
}

// A disk whose files can be created and written but not closed: the last
// buffer finds the disk full.
struct FullAtClose final : test_support::NoDrives {
  // With the root folder given below, this turns OUT.TXT into the A:\OUT.TXT that the message must
  // show.
  char current_drive() const override { return 'A'; }
  std::optional<std::string> current_directory(char) const override { return "\\"; }
  DosResult create(std::string_view, DosHandle& handle) override {
    handle = 5;
    return DosError::none;
  }
  DosResult write(DosHandle, std::span<const std::uint8_t> bytes, std::size_t& count) override {
    // Reports every byte as written, so that the close is the first call to fail.
    count = bytes.size();
    return DosError::none;
  }
  DosResult close(DosHandle) override { return DosError::disk_full; }
};

TEST(EndProgram, AFailingCloseEndsInTheUntrappedStop) {
  FullAtClose disk;
  TestRuntime t(&disk);
  open_file(t.rt.channels, "OUT.TXT", 1, ChannelMode::output);
  write_bytes(t.rt.channels, 1, std::string_view("data"));
  t.feed("x");
  // The program's end closes the channel left open, and the failure there leads into the error
  // stop, which takes the x.
  int status = end_program(t.rt);
  EXPECT_NE(status, kExitNormal);
  // The place names the file whose close failed, not the stage.
  EXPECT_EQ(t.row(2), std::string(error_message(status)) + " writing A:\\OUT.TXT");
  EXPECT_EQ(t.rt.stopped_by.number, status);
  // The channel counts as closed even though its close failed.
  EXPECT_FALSE(t.rt.channels.channels[1].open);
}

}  // namespace
