// The stages that find an installed copy: the drive and directory questions,
// the guarded opens of the installed files, and the open-error screen.

#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "runtime/run_time_error.h"
#include "setup/stages.h"
#include "support/scenario.h"

namespace {

using scenario::cells_text;
using scenario::StageBench;

const std::string kDriveQuestion = "Which drive is the existing copy of zandorimatic on (B,C,D)...?";
const std::string kImproper = "Improper drive designation... press any key to continue.";

TEST(ExistingDrive, KeysBCDInEitherCaseAreTaken) {
  struct Case {
    std::string keys;
    Stage next;
    std::string install_path, target_path;
  };
  const Case cases[] = {
      {"b", Stage::read_installed_data, "B:\\", "B:\\"},
      {"B", Stage::read_installed_data, "B:\\", "B:\\"},
      // C and D still have their directory to ask: target_path is not settled.
      {"c", Stage::ask_existing_directory, "C:\\", ""},
      {"C", Stage::ask_existing_directory, "C:\\", ""},
      {"d", Stage::ask_existing_directory, "D:\\", ""},
      {"D", Stage::ask_existing_directory, "D:\\", ""},
  };
  for (const Case& k : cases) {
    StageBench bench(k.keys);
    EXPECT_EQ(bench.run(ask_existing_drive), k.next) << k.keys;
    EXPECT_EQ(bench.state.install_path, k.install_path) << k.keys;
    EXPECT_EQ(bench.state.target_path, k.target_path) << k.keys;
    EXPECT_EQ(bench.bells(), 0) << k.keys;
    EXPECT_TRUE(bench.state.target_drive.empty()) << "an upgrade names no new drive";
    // The question is blanked once the key is judged.
    EXPECT_EQ(cells_text(bench.screen(), 12, 6, 73), std::string(68, ' ')) << k.keys;
  }
}

TEST(ExistingDrive, QuestionStandsAtRow12Column9) {
  StageBench bench("");
  EXPECT_THROW(bench.run(ask_existing_drive), KeyboardClosed);
  EXPECT_EQ(cells_text(bench.screen(), 12, 9, 71), kDriveQuestion);
  EXPECT_TRUE(bench.state.install_path.empty()) << "the wait empties the field first";
}

TEST(ExistingDrive, OtherKeysGetTheImproperDriveMessage) {
  // A, a new-installation drive, is refused here; so are E, a digit, Esc, an
  // arrow, a function key, and [ and { (which upcase_answer turns into ; and [).
  for (const std::string key : {"a", "A", "e", "1", "{Esc}", "{Up}", "{F1}", "[", "{{", "{Enter}"}) {
    StageBench bench(key + "x");
    EXPECT_EQ(bench.run(ask_existing_drive), Stage::ask_existing_drive) << key;
    EXPECT_EQ(bench.bells(), 1) << key;
    EXPECT_EQ(cells_text(bench.screen(), 12, 6, 73),
              std::string(6, ' ') + kImproper + std::string(6, ' '))
        << key;
    EXPECT_EQ(bench.state.pressed_key, "x") << "one key ends the message's wait";
  }
}

TEST(ExistingDrive, TheQuestionAgainCoversTheMessage) {
  StageBench bench("ez");
  EXPECT_EQ(bench.run(ask_existing_drive), Stage::ask_existing_drive);
  EXPECT_THROW(bench.run(ask_existing_drive), KeyboardClosed);
  // Row 12 is not blanked first: the longer question hides the message.
  EXPECT_EQ(cells_text(bench.screen(), 12, 6, 73), "   " + kDriveQuestion + "  ");
}

TEST(ExistingDirectory, TheTypedDirectoryCompletesTheLocation) {
  struct Case {
    std::string keys;  // from the drive key on
    std::string path;
  };
  const Case cases[] = {
      {"c{Enter}", "C:\\"},
      {"dapp{Enter}", "D:\\app\\"},
      {"cGAMES\\VORLA{Enter}", "C:\\GAMES\\VORLA\\"},
      // Typed ahead with the drive key: the Enter after it is dropped.
      {"{(}c{Enter}{)}app{Enter}", "C:\\app\\"},
      {"{(}c{Enter}{Enter}{)}", "C:\\"},
  };
  for (const Case& k : cases) {
    StageBench bench(k.keys);
    ASSERT_EQ(bench.run(ask_existing_drive), Stage::ask_existing_directory) << k.keys;
    EXPECT_EQ(bench.run(ask_existing_directory), Stage::read_installed_data) << k.keys;
    EXPECT_EQ(bench.state.install_path, k.path) << k.keys;
    EXPECT_EQ(bench.state.target_path, k.path) << k.keys;
    // The wait message stands alone on row 12; row 13 is blank again.
    EXPECT_EQ(cells_text(bench.screen(), 12, 6, 73),
              std::string(15, ' ') + "Please wait - Reading current VORLA.DAT file." +
                  std::string(8, ' '))
        << k.keys;
    EXPECT_EQ(cells_text(bench.screen(), 13, 6, 73), std::string(68, ' ')) << k.keys;
  }
}

TEST(ExistingDirectory, QuestionAndHelpLineThenTheEntryAtColumn58) {
  StageBench bench("c");
  ASSERT_EQ(bench.run(ask_existing_drive), Stage::ask_existing_directory);
  EXPECT_THROW(bench.run(ask_existing_directory), KeyboardClosed);
  const CellGrid& g = bench.screen();
  EXPECT_EQ(cells_text(g, 12, 6, 73), std::string(17, ' ') + "In which directory will I find it?" +
                                          std::string(17, ' '));
  EXPECT_EQ(cells_text(g, 13, 6, 73), std::string(19, ' ') + "Press <ENTER> if root directory" +
                                          std::string(18, ' '));
  EXPECT_EQ(bench.rt().console.state.row, 12);
  EXPECT_EQ(bench.rt().console.state.column, 58);
}

TEST(InstalledFiles, EachOpenIsGuardedByTheOpenErrorScreen) {
  struct Case {
    Stage (*stage)(SetupState&, Runtime&);
    std::string label;
    std::int16_t code;
  };
  const Case cases[] = {
      {read_installed_data, "vorla data", 1},
      {read_installed_configuration, "configuration", 2},
  };
  for (const Case& k : cases) {
    // The bench has no drives at all, so every open fails.
    StageBench bench("");
    bench.state.install_path = "B:\\";
    EXPECT_THROW(bench.run(k.stage), RunTimeError) << k.label;
    EXPECT_EQ(bench.rt().trap.handler, static_cast<int>(Stage::show_open_error_screen)) << k.label;
    EXPECT_EQ(bench.state.file_label, k.label);
    EXPECT_EQ(bench.state.file_code, k.code);
    EXPECT_EQ(bench.state.data.loaded, 0);
  }
}

// The screen after the trap took a failed open of the file with this code.
struct OpenErrorBench {
  OpenErrorBench(const std::string& keys, std::int16_t code) : bench(keys) {
    bench.state.file_code = code;
    bench.state.file_label = code == 1 ? "vorla data" : "configuration";
    arm_error_trap(bench.rt().trap, static_cast<int>(Stage::show_open_error_screen));
    EXPECT_TRUE(take_error(bench.rt().trap, 53));
  }
  StageBench bench;
};

TEST(OpenErrorScreen, QEndsAnyOtherKeyRetries) {
  struct Case {
    std::string key;
    std::int16_t code;
    Stage next;
    std::string header;  // data_header: the key, upper-cased
  };
  const Case cases[] = {
      {"q", 1, Stage::end_program, "Q"},
      {"Q", 2, Stage::end_program, "Q"},
      {"{Enter}", 1, Stage::ask_existing_copy, "\r"},
      {" ", 2, Stage::read_installed_configuration, " "},
      {"r", 2, Stage::read_installed_configuration, "R"},
      // An extended key is NUL and its scan code: no letter to upper-case.
      {"{F1}", 1, Stage::ask_existing_copy, std::string("\0;", 2)},
  };
  for (const Case& k : cases) {
    OpenErrorBench open_error(k.key, k.code);
    StageBench& bench = open_error.bench;
    EXPECT_EQ(bench.run(show_open_error_screen), k.next) << k.key;
    EXPECT_EQ(bench.state.data.header, k.header) << k.key;
    // The handling is over and nothing after it is trapped.
    EXPECT_FALSE(bench.rt().trap.handling) << k.key;
    EXPECT_EQ(bench.rt().trap.handler, ErrorTrap::kNoHandler) << k.key;
    // A retry brings the frame back: its corner stands in row 1, column 1.
    const bool retried = k.next != Stage::end_program;
    EXPECT_EQ(bench.screen().at(1, 1).code != ' ', retried) << k.key;
  }
}

TEST(OpenErrorScreen, TwoLinesOnAnEmptyScreen) {
  struct Case {
    std::int16_t code;
    std::string line;  // row 13 from column 10
  };
  const Case cases[] = {
      {1, "   Error in opening vorla data file on drive specified"},
      {2, "   Error in opening configuration file on drive specified"},
  };
  for (const Case& k : cases) {
    OpenErrorBench open_error("q", k.code);
    StageBench& bench = open_error.bench;
    ASSERT_EQ(bench.run(show_open_error_screen), Stage::end_program);
    const CellGrid& g = bench.screen();
    EXPECT_EQ(cells_text(g, 13, 1, 80),
              std::string(9, ' ') + k.line + std::string(71 - k.line.size(), ' '));
    EXPECT_EQ(cells_text(g, 14, 1, 80),
              std::string(9, ' ') + "         Press return to try again or Q to quit" +
                  std::string(24, ' '));
    for (int row : {1, 12, 15, 24}) {
      EXPECT_EQ(cells_text(g, row, 1, 80), std::string(80, ' ')) << "row " << row;
    }
    // In the colours the framed screen left: frame_exit_color on scheme_background.
    const SetupState& s = bench.state;
    EXPECT_EQ(g.at(13, 13).attribute, s.scheme_background << 4 | s.frame_exit_color);
  }
}

}  // namespace
