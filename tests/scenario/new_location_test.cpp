// The drive and directory of a new installation.

#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "setup/stages.h"
#include "support/golden_screen.h"
#include "support/scenario.h"

namespace {

using scenario::cells_text;
using scenario::StageBench;

// The 58 characters fill columns 11 to 68 of row 12 exactly, the span the first test reads back,
// so a change of wording moves those columns too.
const std::string kDriveQuestion = "Which drive is the new zandorimatic to be on (A,B,C,D)...?";
const std::string kImproper = "Improper drive designation... press any key to continue.";

TEST(NewLocation, DriveKeyAndDirectoryMakeTheLocation) {
  struct Case {
    std::string keys;
    std::string drive, path;
    // True for C and D only: A and B go straight to the colours with the root as their path.
    bool directory_asked;
  };
  const Case cases[] = {
      {"a", "A", "A:\\", false},
      {"B", "B", "B:\\", false},
      {"c{Enter}", "C", "C:\\", true},
      {"D{Enter}", "D", "D:\\", true},
      // Typed unchanged: lower case stays lower case.
      {"dgames{Enter}", "D", "D:\\games\\", true},
      {"CGAMES\\VORLA{Enter}", "C", "C:\\GAMES\\VORLA\\", true},
      // Typed ahead: the first Enter is dropped, the second ends the entry.
      {"{(}c{Enter}{Enter}{)}", "C", "C:\\", true},
      {"{(}c{Enter}{)}x{Enter}", "C", "C:\\x\\", true},
  };
  for (const Case& c : cases) {
    StageBench bench(c.keys);
    Stage next = bench.run(ask_new_drive);
    ASSERT_EQ(next, c.directory_asked ? Stage::ask_new_directory : Stage::start_color_selection)
        << c.keys;
    if (c.directory_asked) {
      // The question stays on row 12 until the next stage blanks it.
      EXPECT_EQ(cells_text(bench.screen(), 12, 11, 68), kDriveQuestion);
      next = bench.run(ask_new_directory);
      EXPECT_EQ(next, Stage::start_color_selection) << c.keys;
    }
    EXPECT_EQ(bench.state.target_drive, c.drive) << c.keys;
    EXPECT_EQ(bench.state.install_path, c.path) << c.keys;
    // Both paths must agree when the location is settled, whichever of the two stages settled it.
    EXPECT_EQ(bench.state.target_path, c.path) << c.keys;
    EXPECT_EQ(bench.bells(), 0) << c.keys;
  }
}

TEST(NewLocation, DirectoryQuestionAndHelpLine) {
  StageBench bench("c");
  ASSERT_EQ(bench.run(ask_new_drive), Stage::ask_new_directory);
  // The c was the only key, so the stage draws its question and then throws at the wait for input,
  // leaving the screen to be examined.
  EXPECT_THROW(bench.run(ask_new_directory), KeyboardClosed);
  const CellGrid& g = bench.screen();
  EXPECT_EQ(cells_text(g, 12, 6, 75), std::string(17, ' ') + "In which directory shall I put it?" +
                                          std::string(19, ' '));
  EXPECT_EQ(cells_text(g, 13, 24, 56), " Press <ENTER> if root directory ");
}

TEST(NewLocation, OnlyColumns6To73OfRows12And13AreBlankedAfterTheEntry) {
  // 30 characters from column 58: 23 on row 12, the last 7 from row 13, column 1.
  const std::string entry = "abcdefghijklmnopqrstuvwxyz0123";
  StageBench bench("d" + entry + "{Enter}");
  ASSERT_EQ(bench.run(ask_new_drive), Stage::ask_new_directory);
  ASSERT_EQ(bench.run(ask_new_directory), Stage::start_color_selection);
  const CellGrid& g = bench.screen();
  EXPECT_EQ(cells_text(g, 12, 6, 73), std::string(68, ' '));
  // The entry's characters 16 to 22, "qrstuvw", stand in columns 74 to 80, right of the blanked
  // span.
  EXPECT_EQ(cells_text(g, 12, 74, 80), entry.substr(16, 7));
  // Of the seven characters that wrapped, "xyz01" stays in columns 1 to 5, and the final "23" in
  // columns 6 and 7 is blanked.
  EXPECT_EQ(cells_text(g, 13, 1, 5), entry.substr(23, 5));
  EXPECT_EQ(cells_text(g, 13, 6, 73), std::string(68, ' '));
  // Blanking touches the screen only: all 30 characters reach the path.
  EXPECT_EQ(bench.state.install_path, "D:\\" + entry + "\\");
}

TEST(NewLocation, ImproperKeysGetTheMessageAndAKeyThenTheQuestionAgain) {
  for (const std::string key : {"E", "e", "1", "{Esc}", "{Up}", "{F1}", "{Alt+A}", "[", "{Enter}"}) {
    {
      // With no second key the run stops while the message is showing, so its bell and text can be
      // checked before they are blanked.
      StageBench bench(key);
      EXPECT_THROW(bench.run(ask_new_drive), KeyboardClosed) << key;
      EXPECT_EQ(bench.bells(), 1) << key;
      EXPECT_EQ(cells_text(bench.screen(), 12, 6, 73),
                std::string(6, ' ') + kImproper + std::string(6, ' '))
          << key;
    }
    StageBench bench(key + "{Right}");
    EXPECT_EQ(bench.run(ask_new_drive), Stage::ask_new_drive) << key;
    // The state holds the key that ended the message, not the improper one. The length 2 is needed
    // because the text starts with a NUL.
    EXPECT_EQ(bench.state.pressed_key, std::string("\0M", 2)) << key;
    EXPECT_EQ(cells_text(bench.screen(), 12, 6, 73), std::string(68, ' ')) << key;
    EXPECT_TRUE(bench.state.target_drive.empty()) << key;
  }
}

TEST(NewLocation, IgnoredKeysDoNotEndTheWaits) {
  // Page Up is dropped by the key read: it neither answers nor ends the message.
  StageBench bench("{PgUp}x{PgUp}{PgDn}a");
  // The x brings the message and the a only ends it: although a names a valid drive, it is not
  // taken as the answer, and the stage asks again.
  EXPECT_EQ(bench.run(ask_new_drive), Stage::ask_new_drive);
  EXPECT_EQ(bench.state.pressed_key, "a");
  EXPECT_EQ(bench.bells(), 1);
}

}  // namespace

namespace {

TEST(NewLocation, GoldenImproperDriveMessage) {
  scenario::Machine machine;
  scenario::put_master_copy(machine);
  const scenario::Outcome out = machine.run("y{Enter}n{Enter}e");
  ASSERT_TRUE(out.keys_ran_out);  // waiting for the key that ends the message
  EXPECT_EQ(out.bells, 1);
  EXPECT_TRUE(scenario::matches_golden(out, "improper_drive"));
}

TEST(NewLocation, GoldenDirectoryQuestionWithTypedText) {
  scenario::Machine machine;
  scenario::put_master_copy(machine);
  const scenario::Outcome out = machine.run("y{Enter}n{Enter}dgames");
  ASSERT_TRUE(out.keys_ran_out);
  EXPECT_TRUE(scenario::matches_golden(out, "new_directory_question"));
  EXPECT_EQ(out.cursor.row, 12);
  // The d answers the drive question, so only the five letters of "games" are echoed, from column
  // 58, which leaves the cursor at 63.
  EXPECT_EQ(out.cursor.column, 63);
}

}  // namespace
