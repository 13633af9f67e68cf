// The existing-copy question.

#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "setup/stages.h"
#include "support/scenario.h"

namespace {

using scenario::cells_text;
using scenario::StageBench;

// Runs the ask_existing_copy stage on a StageBench with scripted keys and checks the stage it
// returns, the bells and the cells of row 12, first with typed answers and then with no keys at
// all.
TEST(ExistingCopy, AnswersChooseTheRoad) {
  struct Case {
    std::string answer;
    Stage want;
  };
  const Case cases[] = {
      {"n", Stage::ask_new_drive},       {"no", Stage::ask_new_drive},
      {"N", Stage::ask_new_drive},       {"y", Stage::ask_existing_drive},
      {"yes", Stage::ask_existing_drive}, {"x", Stage::ask_existing_copy},
      {"", Stage::ask_existing_copy},    {"YES", Stage::ask_existing_copy},
      {"No", Stage::ask_existing_copy},
  };
  for (const Case& c : cases) {
    StageBench bench(c.answer + "{Enter}");
    EXPECT_EQ(bench.run(ask_existing_copy), c.want) << c.answer;
    // A refused answer returns the same stage and rings once; YES and No are refused although N is
    // taken.
    EXPECT_EQ(bench.bells(), c.want == Stage::ask_existing_copy ? 1 : 0) << c.answer;
    // The message row is blanked before the answer is judged.
    EXPECT_EQ(cells_text(bench.screen(), 12, 6, 73), std::string(68, ' ')) << c.answer;
  }
}

TEST(ExistingCopy, QuestionAtRow12Column11WithTheEntryAt70) {
  StageBench bench("");
  // With no keys the wait throws, which leaves the question and the cursor in place for the
  // checks.
  EXPECT_THROW(bench.run(ask_existing_copy), KeyboardClosed);
  EXPECT_EQ(cells_text(bench.screen(), 12, 11, 69),
            "Do you have and existing copy of the zandorimatic (Y/N)...?");
  EXPECT_EQ(bench.rt().console.state.column, 70);
}

}  // namespace
