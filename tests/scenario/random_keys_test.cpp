// Whatever is typed, the dialogue ends only in the ways it names: a fixed set
// of seeded random key runs through the whole program.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

#include "support/scenario.h"

namespace {

// Keys a user may press, weighted towards the ones the dialogue answers.
constexpr std::array<std::string_view, 40> kKeys{
    "y",       "n",       "Y",      "N",     "a",      "b",       "c",     "d",
    "e",       "q",       "0",      "1",     "2",      "7",       "8",     "9",
    "-",       ".",       "&",      "H",     "F",      " ",       ",",     "\"",
    "[",       "{Enter}", "{Enter}", "{Enter}", "{Esc}", "{Up}",   "{Left}", "{Right}",
    "{F1}",    "{PgUp}",  "{Backspace}", "{Tab}", "{Ins}", "{Del}", "{Ctrl+T}", "{Alt+X}",
};

std::string random_script(std::mt19937& random, int length) {
  std::uniform_int_distribution<std::size_t> pick(0, kKeys.size() - 1);
  std::string script;
  for (int i = 0; i < length; ++i) script += kKeys[pick(random)];
  return script;
}

TEST(RandomKeys, EveryRunEndsAsTheDialogueSaysWithTheCursorOnTheScreen) {
  std::mt19937 random(20261222);
  for (int run = 0; run < 150; ++run) {
    scenario::Machine machine;
    scenario::put_master_copy(machine);
    machine.mount('C');
    // A start that reaches the colour prompts, one on the monochrome road,
    // and none at all; the rest is noise.
    const std::array<std::string_view, 3> starts{"y{Enter}n{Enter}c{Enter}", "n{Enter}", ""};
    const std::string start(starts[static_cast<std::size_t>(run % 3)]);
    const std::string script = start + random_script(random, 60);
    scenario::Outcome out;
    ASSERT_NO_THROW(out = machine.run(script)) << script;
    if (!out.keys_ran_out) {
      // 0: an ordinary end; otherwise the untrapped-error stop's number.
      EXPECT_GE(out.exit_status, 0) << script;
      EXPECT_LE(out.exit_status, 255) << script;
    }
    EXPECT_GE(out.console.row, 1) << script;
    EXPECT_LE(out.console.row, 25) << script;
    EXPECT_GE(out.console.column, 1) << script;
    EXPECT_LE(out.console.column, 81) << script;
    EXPECT_GE(out.cursor.column, 1) << script;
    EXPECT_LE(out.cursor.column, 80) << script;
    EXPECT_LE(out.border, 15) << script;
  }
}

}  // namespace
