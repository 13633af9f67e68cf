// The master copy's record on drive A: the first framed screen, the
// not-found screen, and a record that cannot be read.

#include <gtest/gtest.h>

#include <string>

#include "support/golden_screen.h"
#include "setup/run_setup.h"
#include "support/scenario.h"

namespace {

using scenario::cells_text;
using scenario::Machine;
using scenario::Outcome;

// A master record with these colours and the other fields at their defaults.
ConfigRecord with_colours(std::int16_t fg, std::int16_t bg, std::int16_t border,
                          std::int16_t accent) {
  ConfigRecord f = scenario::master_record();
  f.fg_color = fg;
  f.bg_color = bg;
  f.border_color = border;
  f.accent_color = accent;
  return f;
}

TEST(MasterCopy, FramedScreenInTheColourScheme) {
  Machine machine;
  // The record's own colours are not used for the first frame; its accent is.
  scenario::put_master_copy(machine, with_colours(2, 3, 4, 12));
  const Outcome out = machine.run("y{Enter}");
  ASSERT_TRUE(out.keys_ran_out);  // waiting at the existing-copy question
  EXPECT_TRUE(scenario::matches_golden(out, "existing_copy_question_colour"));
  EXPECT_EQ(out.screen.at(16, 27).attribute, 0x1E);  // foreground sample: 14 on 1
  EXPECT_EQ(out.screen.at(17, 29).attribute, 0x1C);  // accent sample: the record's 12 on 1
  EXPECT_EQ(out.border, 1);
  EXPECT_EQ(out.bells, 0);
}

TEST(MasterCopy, FramedScreenInTheMonochromeScheme) {
  Machine machine;
  scenario::put_master_copy(machine, with_colours(2, 3, 4, 9));
  const Outcome out = machine.run("n{Enter}");
  ASSERT_TRUE(out.keys_ran_out);
  EXPECT_TRUE(scenario::matches_golden(out, "existing_copy_question_monochrome"));
  EXPECT_EQ(out.screen.at(16, 27).attribute, 0x07);
  EXPECT_EQ(out.screen.at(17, 29).attribute, 0x09);
  EXPECT_EQ(out.border, 0);
}

TEST(MasterCopy, NotFoundScreenWaitsForOneKeyAndEnds) {
  Machine machine;
  const Outcome waiting = machine.run("y{Enter}");
  ASSERT_TRUE(waiting.keys_ran_out);
  EXPECT_TRUE(scenario::matches_golden(waiting, "not_found"));
  EXPECT_EQ(cells_text(waiting.screen, 12, 6, 72),
            "VEZOVODA.DAT file not found in drive A - Press any key to continue.");

  const Outcome ended = machine.run("y{Enter}{F1}");
  EXPECT_FALSE(ended.keys_ran_out);
  EXPECT_EQ(ended.exit_status, kExitNotInstalled) << "nothing was installed";
  EXPECT_EQ(cells_text(ended.screen, 12, 1, 80), std::string(80, ' '));
  EXPECT_EQ(ended.screen.at(12, 6).attribute, 0x1E);
}

TEST(MasterCopy, KeyTypedAheadEndsTheNotFoundWaitAtOnce) {
  Machine machine;
  const Outcome out = machine.run("{(}n{Enter}q{)}");
  EXPECT_FALSE(out.keys_ran_out);
  EXPECT_EQ(out.exit_status, kExitNotInstalled);
}

TEST(MasterCopy, AnyFailedOpenIsTheNotFoundScreen) {
  struct Case {
    std::string name;
    scenario::DriveKind kind;
    bool file;
  };
  for (const Case& c : {Case{"no diskette", scenario::DriveKind::no_diskette, false},
                        Case{"empty diskette", scenario::DriveKind::writable, false},
                        Case{"write-protected copy", scenario::DriveKind::read_only, true}}) {
    Machine machine;
    if (c.file) scenario::put_master_copy(machine);
    machine.mount('A', c.kind);
    const Outcome out = machine.run("y{Enter}");
    ASSERT_TRUE(out.keys_ran_out) << c.name;
    const bool not_found = cells_text(out.screen, 12, 6, 41) == "VEZOVODA.DAT file not found in drive";
    // A write-protected diskette still reads: the dialogue goes on.
    EXPECT_EQ(not_found, !c.file) << c.name;
  }
}

TEST(MasterCopy, RecordThatCannotBeReadStopsWithItsError) {
  Machine machine;
  machine.put_file('A', "VEZOVODA.DAT", "N\r\nN\r\n0\r\n");
  const Outcome out = machine.run("y{Enter}k");
  EXPECT_FALSE(out.keys_ran_out);
  EXPECT_EQ(out.exit_status, 62);  // Input past end of file
}

TEST(MasterCopy, DisplayAnswerDecidesOverTheRecordsFlag) {
  // A record saying "N" after the answer y: the colour prompts are asked.
  {
    Machine machine;
    ConfigRecord record = scenario::master_record();
    record.monitor_answer = "N";
    scenario::put_master_copy(machine, record);
    const Outcome out = machine.run("y{Enter}n{Enter}a");
    ASSERT_TRUE(out.keys_ran_out);
    EXPECT_EQ(cells_text(out.screen, 12, 20, 52), "Select foreground color (0-15)...");
  }
  // A record saying "Y" after the answer n: the monochrome colours, no prompt.
  {
    Machine machine;
    ConfigRecord record = with_colours(1, 2, 3, 4);
    record.monitor_answer = "Y";
    record.carried_number = -5;
    record.carried_text = "Master text";
    scenario::put_master_copy(machine, record);
    const Outcome out = machine.run("n{Enter}n{Enter}a");
    EXPECT_FALSE(out.keys_ran_out);
    EXPECT_EQ(out.exit_status, 0);
    // The installed copy's record, written back to drive A: the monochrome colours.
    // The carried fields pass through as the master record held them.
    ConfigRecord written = scenario::master_record();
    written.state_letter = "C";
    written.carried_number = -5;
    written.carried_text = "Master text";
    EXPECT_EQ(machine.read_file('A', "VEZOVODA.DAT"), scenario::record_bytes(written));
  }
}

}  // namespace
