// Colour selection: the prompts, their redraws and the confirmation.

#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "setup/stages.h"
#include "support/golden_screen.h"
#include "support/scenario.h"

namespace {

using scenario::cells_text;
using scenario::Machine;
using scenario::Outcome;
using scenario::StageBench;

using StageFn = Stage (*)(SetupState&, Runtime&);

// A bench at the colour defaults, as the colour selection start leaves it.
struct ColourBench {
  // The start stage runs first because it sets the record to the defaults the tests count on:
  // foreground 14, background 1, border 1, accent 15. It reads no key, so the whole script is left
  // for the stages a test runs afterwards, one call at a time. The check is an EXPECT since the
  // fatal ASSERT macros return from the function and can't be used in a constructor.
  explicit ColourBench(const std::string& keys) : bench(keys) {
    EXPECT_EQ(bench.run(start_color_selection), Stage::ask_foreground_color);
  }
  StageBench bench;
};

TEST(ColourSelection, EntriesAtEachPrompt) {
  struct Case {
    const char* prompt;
    StageFn run;
    // A pointer to member lets a single loop check whichever colour the prompt sets.
    std::int16_t ConfigRecord::*field;
    std::string entry;
    bool taken;          // the dialogue moves on to the next stage
    std::int16_t value;  // the field afterwards
  };
  const auto fg = &ConfigRecord::fg_color;
  const auto bg = &ConfigRecord::bg_color;
  const auto border = &ConfigRecord::border_color;
  const auto accent = &ConfigRecord::accent_color;
  // Halves go to the even neighbour: 14.5 becomes 14 and 6.5 becomes 6, while 15.5 becomes 16 and
  // 7.5 becomes 8, both out of range. Whatever comes to 0 (an empty entry, blue, -0.4) is taken
  // but keeps the present value. &HF is read as hexadecimal 15, and the blank in "1 2" is skipped
  // to give 12. Values too large for 16 bits, such as 40000, are refused like any other out of
  // range.
  const Case cases[] = {
      {"foreground", ask_foreground_color, fg, "16", false, 14},
      {"foreground", ask_foreground_color, fg, "15", true, 15},
      {"foreground", ask_foreground_color, fg, "-1", false, 14},
      {"foreground", ask_foreground_color, fg, "-0.4", true, 14},
      {"foreground", ask_foreground_color, fg, "0", true, 14},
      {"foreground", ask_foreground_color, fg, "", true, 14},
      {"foreground", ask_foreground_color, fg, "blue", true, 14},
      {"foreground", ask_foreground_color, fg, "14.5", true, 14},
      {"foreground", ask_foreground_color, fg, "15.5", false, 14},
      {"foreground", ask_foreground_color, fg, "&HF", true, 15},
      {"foreground", ask_foreground_color, fg, "1 2", true, 12},
      {"foreground", ask_foreground_color, fg, "40000", false, 14},
      {"foreground", ask_foreground_color, fg, "1E10", false, 14},
      {"background", ask_background_color, bg, "8", false, 1},
      {"background", ask_background_color, bg, "7", true, 7},
      {"background", ask_background_color, bg, "-1", false, 1},
      {"background", ask_background_color, bg, "7.5", false, 1},
      {"background", ask_background_color, bg, "6.5", true, 6},
      {"background", ask_background_color, bg, "-0.4", true, 1},
      {"background", ask_background_color, bg, "40000", false, 1},
      {"border", ask_border_color, border, "8", false, 1},
      {"border", ask_border_color, border, "7", true, 7},
      {"border", ask_border_color, border, "-1", false, 1},
      {"border", ask_border_color, border, "1E10", false, 1},
      {"accent", ask_accent_color, accent, "16", false, 15},
      {"accent", ask_accent_color, accent, "&HF", true, 15},
      {"accent", ask_accent_color, accent, "9", true, 9},
      {"accent", ask_accent_color, accent, "-1", false, 15},
      {"accent", ask_accent_color, accent, "40000", false, 15},
  };
  for (const Case& c : cases) {
    // A fresh bench for each entry, so every case starts from the defaults and its bells are
    // counted from none.
    ColourBench colour(c.entry + "{Enter}");
    const Stage next = colour.bench.run(c.run);
    const Stage self = c.run == ask_foreground_color   ? Stage::ask_foreground_color
                       : c.run == ask_background_color ? Stage::ask_background_color
                       : c.run == ask_border_color     ? Stage::ask_border_color
                                                       : Stage::ask_accent_color;
    // Relies on the Stage enumerators standing in the order of the prompts; a stage put between
    // two of them would break this sum.
    const auto following = static_cast<Stage>(static_cast<int>(self) + 1);
    EXPECT_EQ(next, c.taken ? following : self) << c.prompt << " \"" << c.entry << "\"";
    EXPECT_EQ(colour.bench.state.record.*c.field, c.value) << c.prompt << " \"" << c.entry << "\"";
    // A refusal rings once, an accepted entry not at all, even when it only keeps the value.
    EXPECT_EQ(colour.bench.bells(), c.taken ? 0 : 1) << c.prompt << " \"" << c.entry << "\"";
  }
}

TEST(ColourSelection, PromptShowsLabelAndCurrentValueWithTheEntryAt54) {
  // Whatever an installed configuration held, the first values are the defaults.
  StageBench bench("");
  bench.state.record.fg_color = 3;
  bench.state.record.bg_color = 4;
  bench.state.record.border_color = 5;
  bench.state.record.accent_color = 6;
  ASSERT_EQ(bench.run(start_color_selection), Stage::ask_foreground_color);
  // With no keys to read, the stage paints its prompt and then throws at the first read, which
  // leaves the screen just as a waiting user would see it.
  EXPECT_THROW(bench.run(ask_foreground_color), KeyboardClosed);
  // The label fills columns 20-52 and the value is printed from 53 with a blank on either side, so
  // its first digit stands in column 54, where the entry begins and types over it.
  EXPECT_EQ(cells_text(bench.screen(), 12, 20, 56), "Select foreground color (0-15)... 14 ");
  EXPECT_EQ(bench.rt().console.state.row, 12);
  EXPECT_EQ(bench.rt().console.state.column, 54);
  EXPECT_EQ(bench.state.record.bg_color, 1);
  EXPECT_EQ(bench.state.record.border_color, 1);
  EXPECT_EQ(bench.state.record.accent_color, 15);
}

TEST(ColourSelection, OnlyColumns54To57AreRewrittenAfterAnEntry) {
  struct Case {
    std::string entry;
    std::string want;  // row 12, columns 54-62, afterwards
  };
  // The panel's row for colour 7 stands in columns 60-65 of row 12.
  const Case cases[] = {
      {"3", "        7"},           // taken: four blanks
      {"6.5000", "    00  7"},      // taken: the tail of the entry stays
      {"0000000", " 1 0000 7"},     // 0 keeps the value, printed again from column 54
      {"0.00000001", " 1 000000"},  // the entry ran over the panel's row
  };
  for (const Case& c : cases) {
    // The foreground prompt, answered with Enter, draws the panel first.
    ColourBench colour("{Enter}" + c.entry + "{Enter}");
    ASSERT_EQ(colour.bench.run(ask_foreground_color), Stage::ask_background_color);
    ASSERT_EQ(colour.bench.run(ask_background_color), Stage::ask_border_color) << c.entry;
    // Traced for 6.5000: it fills columns 54-59, blanking 54-57 leaves its last two zeros in 58
    // and 59, and the 7 of the panel stands in 62. For 0000000, which fills 54-60, the kept value
    // is printed as " 1 " over 54-56, so the zeros in 57-60 remain.
    EXPECT_EQ(cells_text(colour.bench.screen(), 12, 54, 62), c.want) << c.entry;
  }
}

TEST(ColourSelection, ForegroundOutOfRangeClearsRow12AndRedrawsThePanel) {
  ColourBench colour("16{Enter}");
  ASSERT_EQ(colour.bench.run(ask_foreground_color), Stage::ask_foreground_color);
  const CellGrid& g = colour.bench.screen();
  // Columns 6 to 73 are 68 cells; the label, the entry and the panel's part of the row all go.
  EXPECT_EQ(cells_text(g, 12, 6, 73), std::string(68, ' '));
  // Again: the panel's row for colour 7 comes back on row 12.
  EXPECT_THROW(colour.bench.run(ask_foreground_color), KeyboardClosed);
  EXPECT_EQ(cells_text(colour.bench.screen(), 12, 60, 65), "  7  \xDB");
}

TEST(ColourSelection, BackgroundPromptRepaintsOnlyTheSampleWords) {
  ColourBench colour("10{Enter}");
  ASSERT_EQ(colour.bench.run(ask_foreground_color), Stage::ask_background_color);
  // A copy and not a reference, as the next stage paints on the same screen.
  const CellGrid before = colour.bench.screen();
  EXPECT_THROW(colour.bench.run(ask_background_color), KeyboardClosed);
  const CellGrid& after = colour.bench.screen();
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      // Row 16, columns 27-55, holds the sample words. Their characters must stay and only the
      // attribute change: foreground 10 on background 1 is 0x1A. The prompt's own columns are left
      // out of the comparison and checked after the loop.
      const bool words = r == 16 && c >= 27 && c <= 55;
      const bool prompt = r == 12 && c >= 20 && c <= 57;
      if (words) {
        EXPECT_EQ(after.at(r, c), (Cell{before.at(r, c).code, 0x1A})) << r << "," << c;
      } else if (!prompt) {
        EXPECT_EQ(after.at(r, c), before.at(r, c)) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(cells_text(after, 12, 20, 57), "Select background color (0-7)... " + std::string(" 1 ") + "  ");
}

TEST(ColourSelection, BackgroundOutOfRangeAsksAgainWithoutClearingRow12) {
  // The foreground prompt, answered with Enter, puts the panel's row for
  // colour 7 on row 12; a row 12 cleared from column 6 would take it away.
  ColourBench colour("{Enter}9{Enter}");
  ASSERT_EQ(colour.bench.run(ask_foreground_color), Stage::ask_background_color);
  const CellGrid before = colour.bench.screen();
  ASSERT_EQ(colour.bench.run(ask_background_color), Stage::ask_background_color);
  EXPECT_EQ(colour.bench.bells(), 1);
  // The label stays; only the entry columns were blanked.
  EXPECT_EQ(cells_text(colour.bench.screen(), 12, 20, 57),
            "Select background color (0-7)... " + std::string(5, ' '));
  // Asked again: the same label over the same row, nothing else of it touched.
  EXPECT_THROW(colour.bench.run(ask_background_color), KeyboardClosed);
  const CellGrid& again = colour.bench.screen();
  EXPECT_EQ(cells_text(again, 12, 20, 55), "Select background color (0-7)...  1 ");
  // Goes over the same columns the foreground prompt clears after a refusal, except the prompt's
  // own 20-57, to show that the background prompt leaves them alone.
  for (int c = 6; c <= 73; ++c) {
    if (c < 20 || c > 57) {
      EXPECT_EQ(again.at(12, c), before.at(12, c)) << "column " << c;
    }
  }
  EXPECT_EQ(cells_text(again, 12, 60, 65), "  7  \xDB");
}

TEST(ColourSelection, MonochromeTakesFixedColoursAndAsksNothing) {
  // The second argument makes this the monochrome bench. The start stage then skips the four
  // prompts and the confirmation, so an empty script is enough.
  StageBench bench("", 2);
  const CellGrid before = bench.screen();
  EXPECT_EQ(bench.run(start_color_selection), Stage::transfer_and_complete);
  EXPECT_EQ(bench.state.record.fg_color, 7);
  EXPECT_EQ(bench.state.record.bg_color, 0);
  EXPECT_EQ(bench.state.record.border_color, 0);
  EXPECT_EQ(bench.state.record.accent_color, 15);
  const CellGrid& after = bench.screen();
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      if (r == 12 && c >= 6 && c <= 73) {
        // In the cleared row only the characters are checked; their attribute is left open.
        EXPECT_EQ(after.at(r, c).code, ' ');
      } else {
        EXPECT_EQ(after.at(r, c), before.at(r, c)) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(bench.bells(), 0);
}

TEST(ColourSelection, ConfirmationAnswers) {
  struct Case {
    std::string key;
    Stage want;
  };
  // A single key decides, without Enter and in either case. Any other key tried here, Enter
  // included, gives the same stage again.
  for (const Case& c : {Case{"y", Stage::transfer_and_complete},
                        Case{"Y", Stage::transfer_and_complete},
                        Case{"n", Stage::ask_foreground_color},
                        Case{"N", Stage::ask_foreground_color},
                        Case{"{Up}", Stage::confirm_colors}, Case{"x", Stage::confirm_colors},
                        Case{"{Enter}", Stage::confirm_colors}}) {
    ColourBench colour(c.key);
    EXPECT_EQ(colour.bench.run(confirm_colors), c.want) << c.key;
    // Unlike a refused colour, a key that is neither yes nor no makes no sound.
    EXPECT_EQ(colour.bench.bells(), 0) << c.key;
    // The foreground after the block is not blinking ("n" has drawn a fresh frame).
    if (c.want != Stage::ask_foreground_color) {
      EXPECT_EQ(colour.bench.rt().console.state.foreground, 14) << c.key;
    }
  }
}

// The whole road: y, n (no installed copy), drive c with the root, then the
// four colours 10, 2, 3 and 12.
const std::string kToConfirmation = "y{Enter}n{Enter}c{Enter}10{Enter}2{Enter}3{Enter}12{Enter}";

TEST(ColourSelection, GoldenForegroundPromptWithThePanel) {
  Machine machine;
  scenario::put_master_copy(machine);
  // The script ends after the drive and the root directory, so the run stops while waiting at the
  // foreground prompt and the captured screen is that prompt.
  const Outcome out = machine.run("y{Enter}n{Enter}c{Enter}");
  // Checked before the picture: a run that had ended by itself would show some other screen.
  ASSERT_TRUE(out.keys_ran_out);
  EXPECT_TRUE(scenario::matches_golden(out, "foreground_prompt"));
}

TEST(ColourSelection, GoldenBorderPromptRedrawsInTheChosenColours) {
  Machine machine;
  scenario::put_master_copy(machine);
  const Outcome out = machine.run("y{Enter}n{Enter}c{Enter}10{Enter}2{Enter}");
  ASSERT_TRUE(out.keys_ran_out);
  EXPECT_TRUE(scenario::matches_golden(out, "border_prompt"));
  EXPECT_EQ(out.screen.at(16, 27).attribute, 0x2A);  // 10 on 2
  EXPECT_EQ(out.screen.at(1, 1).attribute, 0x24);    // the frame on the new background
}

TEST(ColourSelection, AccentOutOfRangeRedrawsTheWholeScreen) {
  Machine machine;
  scenario::put_master_copy(machine);
  const Outcome once = machine.run("y{Enter}n{Enter}c{Enter}10{Enter}2{Enter}3{Enter}");
  // The same script with one refused entry added, so any difference between the two screens comes
  // from that entry. Its eight digits reach from column 54 to 61, past the entry columns and into
  // the panel's row; only a full redraw can remove them all.
  const Outcome again =
      machine.run("y{Enter}n{Enter}c{Enter}10{Enter}2{Enter}3{Enter}99999999{Enter}");
  ASSERT_TRUE(once.keys_ran_out);
  ASSERT_TRUE(again.keys_ran_out);
  // Shows that the long entry was really refused once and that the run did not just stop before
  // it.
  EXPECT_EQ(again.bells, 1);
  // The long entry's tail is gone: the frame, the panel and row 12 are fresh.
  EXPECT_EQ(once.screen.cells, again.screen.cells);
  // The border has already changed to the chosen 3 while the accent is still being asked.
  EXPECT_EQ(once.border, 3);
}

TEST(ColourSelection, GoldenConfirmationWithTheBlinkingBlock) {
  Machine machine;
  scenario::put_master_copy(machine);
  const Outcome out = machine.run(kToConfirmation);
  ASSERT_TRUE(out.keys_ran_out);
  EXPECT_TRUE(scenario::matches_golden(out, "confirmation"));
  // The question with its closing blank takes 40 columns, 20 to 59, which puts the block in column
  // 60.
  EXPECT_EQ(cells_text(out.screen, 12, 20, 60), "Are the selected colors okay?.....(Y/N) \xDB");
  // Blinking is the top bit of the attribute: 0x2A with 0x80 added is 0xAA. Column 59 beside it
  // lacks the bit, so only the block blinks.
  EXPECT_EQ(out.screen.at(12, 60).attribute, 0xAA);  // 10 blinking on 2
  EXPECT_EQ(out.screen.at(12, 59).attribute, 0x2A);
  EXPECT_EQ(out.border, 3);
  // No panel on this screen.
  EXPECT_EQ(cells_text(out.screen, 5, 60, 65), std::string(6, ' '));
}

TEST(ColourSelection, NoAtTheConfirmationKeepsTheChosenColours) {
  Machine machine;
  scenario::put_master_copy(machine);
  const Outcome out = machine.run(kToConfirmation + "n");
  ASSERT_TRUE(out.keys_ran_out);
  // The prompt offers 10, the colour chosen before, and not the default 14: a no goes back to the
  // foreground prompt without passing through the start stage, which would reset the record.
  EXPECT_EQ(cells_text(out.screen, 12, 20, 56), "Select foreground color (0-15)... 10 ");
  EXPECT_EQ(out.screen.at(12, 20).attribute, 0x2A);
  // A fresh frame under the prompt: no trace of the question's "(Y/N) ".
  EXPECT_EQ(cells_text(out.screen, 12, 57, 59), "   ");
  EXPECT_EQ(out.screen.at(12, 57).attribute, 0x2E);  // the inner box's blanks, 14 on 2
  // The panel, absent from the confirmation, is back with its row for colour 0.
  EXPECT_EQ(cells_text(out.screen, 5, 60, 65), "  0  \xDB");
  EXPECT_EQ(out.bells, 0);
}

TEST(ColourSelection, ArrowKeyAtTheConfirmationAsksAgain) {
  Machine machine;
  scenario::put_master_copy(machine);
  // The screen of a run still waiting at the question serves as the pattern, so the second run
  // must end with every cell as if the arrow had never been pressed.
  const Outcome waiting = machine.run(kToConfirmation);
  const Outcome again = machine.run(kToConfirmation + "{Left}");
  // The run has to be waiting for another key; had the arrow been taken for a yes or a no, it
  // would have gone on to another screen.
  ASSERT_TRUE(again.keys_ran_out);
  EXPECT_EQ(again.screen.cells, waiting.screen.cells);
  EXPECT_EQ(again.bells, 0);
}

}  // namespace
