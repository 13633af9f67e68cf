// The first question and the start-up screen, from a response file.

#include <gtest/gtest.h>

#include <string>

#include "setup/run_setup.h"
#include "support/scenario.h"

namespace {

using scenario::cells_text;
using scenario::Machine;
using scenario::Outcome;

const std::string kPrompt = "Do you have a color monitor (Y/N)...?";

// Every cell blank in one attribute.
::testing::AssertionResult blank_screen(const CellGrid& g, std::uint8_t attribute) {
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      if (g.at(r, c) != Cell{32, attribute}) {
        return ::testing::AssertionFailure() << "row " << r << ", column " << c << " holds code "
                                             << int{g.at(r, c).code} << " attribute "
                                             << int{g.at(r, c).attribute};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(DisplayType, AcceptedAnswersChooseTheScheme) {
  struct Case {
    std::string answer;
    std::uint8_t attribute;  // of the empty start-up screen
    std::uint8_t border;
  };
  const Case cases[] = {
      {"y", 0x1E, 1}, {"yes", 0x1E, 1}, {"yellow", 0x1E, 1}, {"n", 0x07, 0}, {"no", 0x07, 0},
  };
  for (const Case& c : cases) {
    Machine machine;
    // No master copy: the not-found screen takes one key and the program ends,
    // leaving the start-up screen empty in the scheme colours.
    const Outcome out = machine.run(c.answer + "{Enter}k");
    EXPECT_FALSE(out.keys_ran_out) << c.answer;
    EXPECT_EQ(out.exit_status, kExitNotInstalled) << c.answer;
    EXPECT_EQ(out.bells, 0) << c.answer;
    EXPECT_EQ(out.border, c.border) << c.answer;
    EXPECT_TRUE(blank_screen(out.screen, c.attribute)) << c.answer;
  }
}

TEST(DisplayType, OtherAnswersBeepAndAskAgainOverTheOldOne) {
  for (const std::string answer : {"Yes", "YES", "No", "x", ""}) {
    Machine machine;
    const Outcome out = machine.run(answer + "{Enter}");
    EXPECT_TRUE(out.keys_ran_out) << answer;
    EXPECT_EQ(out.bells, 1) << answer;
    // The prompt again at row 12, column 21; the old answer was not blanked.
    const std::string old_answer = answer + std::string(5 - answer.size(), ' ');
    EXPECT_EQ(cells_text(out.screen, 12, 1, 62), std::string(20, ' ') + kPrompt + old_answer)
        << answer;
    EXPECT_EQ(cells_text(out.screen, 13, 1, 80), std::string(80, ' ')) << answer;
    EXPECT_EQ(out.cursor.row, 12) << answer;
    EXPECT_EQ(out.cursor.column, 58) << answer;
    EXPECT_TRUE(out.cursor.visible) << answer;
    // Still in the colours of the program's start.
    EXPECT_EQ(out.screen.at(12, 21).attribute, 0x07) << answer;
  }
}

TEST(DisplayType, WrongThenRightAnswerBeepsOnce) {
  Machine machine;
  const Outcome out = machine.run("x{Enter}n{Enter}k");
  EXPECT_EQ(out.exit_status, kExitNotInstalled);
  EXPECT_EQ(out.bells, 1);
  EXPECT_TRUE(blank_screen(out.screen, 0x07));
}

}  // namespace
