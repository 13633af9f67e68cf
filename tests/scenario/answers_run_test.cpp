// Whole runs from answers files against the same runs typed: the files on
// every drive, the records and the final screen are the same; the answers a
// typed run took, saved and replayed, give the same again; a faulty answers
// file is refused before any drive is touched.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/run_cases.h"
#include "support/scenario.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using scenario::DriveFiles;
using scenario::Machine;
using scenario::Outcome;
using scenario::RunCase;
using scenario::run_cases;
using scenario::drive_files;
using scenario::file_text;
using scenario::kTypedColours;

// Compares whole setup sessions run from typed keys with the same sessions run from an answers
// file. A RunCase carries the machine's setup, the typed keys, the answers text, the keys still
// needed beside those answers and the expected exit status. machine() builds a separate Machine
// for each run, put() writes an answers file and expect_same() compares two Outcomes together with
// the drives of their machines. The other files a run is told to write (saved answers, logs, key
// records) go into the same scratch folder, apart from the drives, so they can't show up as a
// difference between them.
struct AnswersRunTest : ::testing::Test {
  files_test::ScratchFolder outside;  // the answers files, beside the drives

  // Calling this twice with one case gives two machines prepared alike, which is what makes their
  // runs comparable. The setup step is optional, and it comes before the master copy is put in
  // place. The caller owns the result.
  std::unique_ptr<Machine> machine(const RunCase& c) {
    auto m = std::make_unique<Machine>();
    if (c.setup) c.setup(*m);
    scenario::put_master_copy(*m);
    return m;
  }
  // Gives back the full path, since the tests hand it to the machine and then look for it word for
  // word in the complaints.
  fs::path put(const std::string& name, const std::string& text) {
    outside.put(name, text);
    return outside.path() / name;
  }
  // Call it only after both runs, because the drives are read here and not taken from the
  // Outcomes. The checks are EXPECTs, so one failure still lets the other differences be reported.
  // Complaints and bells are left out; a test that cares about them compares them itself.
  void expect_same(const Outcome& a, const Machine& ma, const Outcome& b, const Machine& mb) {
    EXPECT_EQ(a.exit_status, b.exit_status);
    EXPECT_TRUE(drive_files(ma) == drive_files(mb)) << "the drives differ";
    EXPECT_EQ(a.screen.cells, b.screen.cells) << "the final screens differ";
    EXPECT_EQ(a.border, b.border);
    EXPECT_EQ(a.console.row, b.console.row);
    EXPECT_EQ(a.console.column, b.console.column);
  }
};

TEST_F(AnswersRunTest, AnswersGiveTheFilesRecordsAndScreenOfTheTypedRun) {
  for (const RunCase& c : run_cases()) {
    SCOPED_TRACE(c.name);
    auto typed_machine = machine(c);
    const Outcome typed = typed_machine->run(c.typed);
    // The typed run is the yardstick: had it stopped for want of keys or ended with another
    // status, the comparison below would prove nothing. An ASSERT leaves the whole test, so the
    // remaining cases are then not run either.
    ASSERT_FALSE(typed.keys_ran_out);
    ASSERT_EQ(typed.exit_status, c.status);

    auto answered_machine = machine(c);
    answered_machine->answers_from(put("run.answers", c.answers));
    // One answer serves one asking, so a question put a second time, as after a retry, still needs
    // typed keys.
    const Outcome answered = answered_machine->run(c.keys_after_answers);
    EXPECT_FALSE(answered.keys_ran_out);
    // Nothing said of the answers themselves: only the end, as the typed run says it.
    EXPECT_EQ(answered.complaints, typed.complaints);
    expect_same(typed, *typed_machine, answered, *answered_machine);
  }
}

TEST_F(AnswersRunTest, TheSavedAnswersOfATypedRunReplayToTheSameEnd) {
  for (const RunCase& c : run_cases()) {
    SCOPED_TRACE(c.name);
    auto typed_machine = machine(c);
    const fs::path saved = outside.path() / "saved.answers";
    // Has to be set before run(), as the file comes out of that run.
    typed_machine->save_answers_to(saved);
    const Outcome typed = typed_machine->run(c.typed);
    ASSERT_EQ(typed.exit_status, c.status);
    ASSERT_TRUE(fs::exists(saved));
    const std::string text = file_text(saved);
    // Each answer stands under its question's words, read from the screen.
    EXPECT_NE(text.find("# Do you have a color monitor (Y/N)...?\ncolor_monitor = "), std::string::npos)
        << text;

    // A new machine, because the typed run has already changed the drives of the first one.
    auto replay_machine = machine(c);
    replay_machine->answers_from(saved);
    const Outcome replay = replay_machine->run(c.keys_after_answers);
    EXPECT_FALSE(replay.keys_ran_out) << text;
    expect_same(typed, *typed_machine, replay, *replay_machine);
  }
}

// Saving the answers changes nothing of the run: a wait for any key (the
// improper-drive message) still takes the key typed there, which is not then
// taken for the drive.
TEST_F(AnswersRunTest, SavingTheAnswersLeavesEveryKeyOfATypedRunWhereItWasTyped) {
  // The drive question takes a single key. So y and n answer the first two questions, x is refused
  // as a drive, d dismisses the message, c is the drive and the Enter after it chooses the root
  // directory.
  const std::string keys = "y{Enter}n{Enter}xdc{Enter}" + kTypedColours;
  const auto with_c = [] {
    auto m = std::make_unique<Machine>();
    m->mount('C');
    // D is mounted so that the d, if it were wrongly taken for the drive, would be a usable answer
    // and show up as a difference.
    m->mount('D');
    scenario::put_master_copy(*m);
    return m;
  };
  auto plain = with_c();
  const Outcome typed = plain->run(keys);
  ASSERT_EQ(typed.exit_status, 0);
  ASSERT_FALSE(typed.keys_ran_out);
  auto saving = with_c();
  const fs::path saved = outside.path() / "saved.answers";
  saving->save_answers_to(saved);
  const Outcome saved_run = saving->run(keys);
  EXPECT_FALSE(saved_run.keys_ran_out);
  expect_same(typed, *plain, saved_run, *saving);
  EXPECT_NE(file_text(saved).find("\nnew_drive = C\n"), std::string::npos) << file_text(saved);
}

TEST_F(AnswersRunTest, TheSavedAnswersNameEveryQuestionAskedWithItsWords) {
  auto m = std::make_unique<Machine>();
  m->mount('C');
  m->make_folder('C', "GAMES");
  scenario::put_master_copy(*m);
  const fs::path saved = outside.path() / "saved.answers";
  m->save_answers_to(saved);
  // A refused colour (16) and a refused first answer (x) leave only what was taken.
  ASSERT_EQ(m->run("x{Enter}y{Enter}n{Enter}c\"games\"{Enter}16{Enter}14{Enter}{Enter}0{Enter}15{Enter}y").exit_status, 0);
  // The whole file is compared, so order, blank lines and wording all count. Numbers come out as
  // names (14 as yellow, 15 as bright_white), the quotes round games are gone, and both ways of
  // leaving a colour alone, a bare Enter for the background and 0 for the border, are saved as
  // keep.
  EXPECT_EQ(file_text(saved),
            "# vezovoda answers: the answers of one run, by question\n\n"
            "# Do you have a color monitor (Y/N)...?\ncolor_monitor = yes\n\n"
            "# Do you have and existing copy of the zandorimatic (Y/N)...?\nexisting_copy = no\n\n"
            "# Which drive is the new zandorimatic to be on (A,B,C,D)...?\nnew_drive = C\n\n"
            "# In which directory shall I put it? Press <ENTER> if root directory\nnew_directory = games\n\n"
            "# Select foreground color (0-15)...\nforeground = yellow\n\n"
            "# Select background color (0-7)...\nbackground = keep\n\n"
            "# Select border color (0 - 7).....\nborder = keep\n\n"
            "# Select accent color (0 - 15)....\naccent = bright_white\n\n"
            "# Are the selected colors okay?.....(Y/N)\ncolors_ok = yes\n");
}

TEST_F(AnswersRunTest, AQuestionLeftOpenEndsTheRunWithStatus3NamingIt) {
  // Picked by its place in run_cases(), so the order of that list matters here and in the tests
  // below that do the same.
  RunCase c = run_cases()[2];
  auto m = machine(c);
  const fs::path log = outside.path() / "run.log";
  m->log_to(log);
  m->answers_from(put("part.answers", "color_monitor = y\nexisting_copy = n\nnew_drive = c\nforeground = 3\nspeed_dial = 1\n"));
  // The last line is refused whole: nothing runs.
  Outcome out = m->run("");
  // Status 2 stands for a run refused before it starts, status 3 for one that started and met a
  // question it had no answer for.
  EXPECT_EQ(out.exit_status, 2);
  // The same machine can be used again because the refused run did nothing to it. These answers
  // reach as far as the drive; the next question is the directory, which has neither an answer nor
  // a key, and open_error is never reached.
  m->answers_from(put("part.answers", "color_monitor = y\nexisting_copy = n\nnew_drive = c\nopen_error = quit\n"));
  out = m->run("");
  EXPECT_EQ(out.exit_status, 3);
  ASSERT_EQ(out.complaints.size(), 2u);
  EXPECT_EQ(out.complaints[0],
            "no answer for 'new_directory' (In which directory shall I put it? Press <ENTER> if root directory)");
  EXPECT_EQ(out.complaints[1], "--answers " + (outside.path() / "part.answers").string() + ": never asked: open_error (line 4)");
  const std::string text = file_text(log);
  EXPECT_NE(text.find("event=missing name=new_directory\n"), std::string::npos) << text;
  EXPECT_NE(text.find("event=unused name=open_error line=4\n"), std::string::npos) << text;
  EXPECT_NE(text.find("event=end status=3"), std::string::npos) << text;
}

TEST_F(AnswersRunTest, AFaultyAnswersFileIsRefusedBeforeAnyDriveIsTouched) {
  struct Fault {
    std::string text;
    std::string message;  // after "--answers FILE:"
  };
  const Fault faults[] = {
      {"color_monitor = y\nforground = 3\n", "2: unknown question 'forground' (did you mean 'foreground'?)"},
      {"new_drive = c\nnew_drive = d\n", "2: 'new_drive' is given twice (first on line 1)"},
      {"# colours\n\nbackground = 9\n", "3: background: '9' is out of range (a number 0-7, a colour name of one of them (black ... light grey) or keep)"},
      {"color_monitor yes\n", "1: expected 'name = value'"},
      {"new_directory = \"games\n", "1: a value that opens a quote must end with one"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.text);
    auto m = machine(run_cases()[2]);
    const DriveFiles before = drive_files(*m);
    const fs::path file = put("bad.answers", f.text);
    const fs::path log = outside.path() / "bad.log";
    m->answers_from(file);
    m->log_to(log);
    // These keys would carry a run past the drive question and through the colours, so untouched
    // drives show a refusal and not a lack of input.
    const Outcome out = m->run("y{Enter}n{Enter}c{Enter}" + kTypedColours);
    EXPECT_EQ(out.exit_status, 2);
    ASSERT_EQ(out.complaints.size(), 1u);
    EXPECT_EQ(out.complaints[0], "--answers " + file.string() + ":" + f.message);
    EXPECT_TRUE(drive_files(*m) == before);
    EXPECT_FALSE(fs::exists(log)) << "the log is not even opened";
  }
  // The file itself missing, or a folder.
  for (const fs::path& file : {outside.path() / "none.answers", outside.path()}) {
    auto m = machine(run_cases()[2]);
    m->answers_from(file);
    const Outcome out = m->run("");
    EXPECT_EQ(out.exit_status, 2) << file;
  }
}

TEST_F(AnswersRunTest, SaveAnswersOntoAFileTheRunReadsIsRefusedBeforeTheRun) {
  auto m = machine(run_cases()[2]);
  const fs::path answers = put("run.answers", run_cases()[2].answers);
  const std::string before = file_text(answers);
  m->answers_from(answers);
  m->save_answers_to(answers);
  Outcome out = m->run("");
  EXPECT_EQ(out.exit_status, 2);
  ASSERT_EQ(out.complaints.size(), 1u);
  EXPECT_EQ(out.complaints[0], "--save-answers " + answers.string() + ": that is the --answers file");
  // Opening the file for saving before the check would have emptied the answers, so the text
  // itself is compared and not just the status.
  EXPECT_EQ(file_text(answers), before);

  // An empty path takes the answers file away again, leaving the clash between the log and the
  // saved answers as the one to be reported.
  m->answers_from({});
  m->save_answers_to(outside.path() / "run.log");
  m->log_to(outside.path() / "run.log");
  out = m->run("");
  EXPECT_EQ(out.exit_status, 2);
  ASSERT_FALSE(out.complaints.empty());
  EXPECT_EQ(out.complaints[0], "--log " + (outside.path() / "run.log").string() + ": the same file as --save-answers");
}

}  // namespace

namespace {

TEST_F(AnswersRunTest, ARetriedRunSavesTheOpenErrorAndTheSecondAskingAsAComment) {
  const RunCase c = run_cases()[6];
  // Guards the index above: if the list is reordered, the test stops here instead of checking
  // another case.
  ASSERT_EQ(std::string(c.name), "the open-error screen, retry");
  auto m = machine(c);
  const fs::path saved = outside.path() / "retry.answers";
  m->save_answers_to(saved);
  ASSERT_EQ(m->run(c.typed).exit_status, 0);
  const std::string text = file_text(saved);
  // The second asking is written as a comment because a question given twice makes an answers file
  // faulty; with a plain second existing_copy line the saved file could not be replayed.
  for (const char* part : {
           "# Which drive is the existing copy of zandorimatic on (B,C,D)...?\nexisting_drive = C\n",
           "# In which directory will I find it? Press <ENTER> if root directory\nexisting_directory = NONE\n",
           "# Error in opening vorla data file on drive specified Press return to try again or Q to quit\n"
           "open_error = retry\n",
           "# asked again: Do you have and existing copy of the zandorimatic (Y/N)...?\n# existing_copy = no\n",
           "# Which drive is the new zandorimatic to be on (A,B,C,D)...?\nnew_drive = C\n",
       }) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\nin:\n" << text;
  }
  // Without the keys for the second asking the replay stops there, naming it.
  auto replay = machine(c);
  replay->answers_from(saved);
  // The replay uses up existing_copy at the first asking, takes retry at the open error and is
  // then asked existing_copy again with nothing left to give.
  const Outcome out = replay->run("");
  EXPECT_EQ(out.exit_status, 3);
  ASSERT_FALSE(out.complaints.empty());
  // rfind with position 0 matches only at the very start, so this tests how the complaint begins
  // and leaves its ending open.
  EXPECT_EQ(out.complaints[0].rfind("no answer for 'existing_copy'", 0), 0u) << out.complaints[0];
}

}  // namespace

namespace {

TEST_F(AnswersRunTest, TheRecordOfAnAnswersRunReplaysWithTheKeysAlone) {
  for (const RunCase& c : run_cases()) {
    SCOPED_TRACE(c.name);
    auto answered = machine(c);
    const fs::path keys = outside.path() / "answered.keys";
    answered->answers_from(put("run.answers", c.answers));
    answered->record_to(keys);
    const Outcome first = answered->run(c.keys_after_answers);
    ASSERT_EQ(first.exit_status, c.status);

    // No answers file this time: the record is fed in as the key script, so it must hold the keys
    // that stand for the answers as well as those really typed, in the notation run() reads.
    auto replayed = machine(c);
    const Outcome again = replayed->run(file_text(keys));
    EXPECT_FALSE(again.keys_ran_out);
    expect_same(first, *answered, again, *replayed);
  }
}

}  // namespace
