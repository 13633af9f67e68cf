// Whole runs put together as the program puts itself together: the
// complaints, the end's files and the log's end line belong to one run.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/run_assembly.h"
#include "runtime/exit_status.h"
#include "support/log_reader.h"
#include "support/scenario.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using scenario::Machine;
using scenario::Outcome;

const std::string kNewInstallOnC = "y{Enter}n{Enter}c{Enter}15{Enter}1{Enter}1{Enter}14{Enter}y";

std::vector<log_test::LogLine> log_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  std::vector<log_test::LogLine> lines = log_test::read_log(text, error);
  EXPECT_EQ(error, "");
  return lines;
}

// A first run that complains, then a second that has nothing to complain
// of: the second's end line and complaints are its own.
TEST(WholeRun, TwoRunsInOneProcessKeepTheirComplaintsApart) {
  struct Case {
    const char* name;
    std::function<void(Machine&, const files_test::ScratchFolder&)> arrange;  // the first run's
    std::string keys;
    int status;
    std::string complaint_start;
  };
  const Case cases[] = {
      {"a --record in a folder that does not exist",
       [](Machine& m, const files_test::ScratchFolder& out) { m.record_to(out.path() / "none" / "run.keys"); },
       kNewInstallOnC, kExitBadOptions, "--record "},
      {"a --screen-out that is a folder",
       [](Machine& m, const files_test::ScratchFolder& out) { m.screen_out_to(out.path()); }, kNewInstallOnC,
       kExitBadOptions, "--screen-out "},
      {"keys that run out", [](Machine&, const files_test::ScratchFolder&) {}, "y{Enter}", kExitKeysRanOut,
       "no more keys: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine;
    scenario::put_master_copy(machine);
    machine.mount('C');
    files_test::ScratchFolder out;
    machine.log_to(out.path() / "first.log");
    c.arrange(machine, out);
    const Outcome first = machine.run(c.keys);
    EXPECT_EQ(first.exit_status, c.status);
    ASSERT_EQ(first.complaints.size(), 1u);
    EXPECT_TRUE(first.complaints[0].starts_with(c.complaint_start)) << first.complaints[0];

    machine.record_to({});
    machine.screen_out_to({});
    machine.log_to(out.path() / "second.log");
    const Outcome second = machine.run(kNewInstallOnC);
    EXPECT_EQ(second.exit_status, kExitNormal);
    EXPECT_EQ(second.complaints, std::vector<std::string>{});
    const std::vector<log_test::LogLine> lines = log_of(out.path() / "second.log");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().event, "end");
    EXPECT_EQ(lines.back().keys(), std::vector<std::string>{"status"}) << "no message carried over";
    EXPECT_EQ(lines.back().get("status"), "0");
  }
}

// A run's complaint reaches its own log's end line, and only once.
TEST(WholeRun, AComplaintOfARunEndsItsOwnLog) {
  Machine machine;
  scenario::put_master_copy(machine);
  files_test::ScratchFolder out;
  machine.log_to(out.path() / "run.log");
  const Outcome run = machine.run("y{Enter}");
  ASSERT_EQ(run.exit_status, kExitKeysRanOut);
  ASSERT_EQ(run.complaints.size(), 1u);
  const std::vector<log_test::LogLine> lines = log_of(out.path() / "run.log");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().event, "start");
  EXPECT_EQ(lines.back().event, "end");
  EXPECT_EQ(lines.back().get("status"), std::to_string(kExitKeysRanOut));
  EXPECT_EQ(lines.back().get("message"), run.complaints[0]);
}

// The in-process run writes --record as the program does: replayed, the
// recorded keys lead to the same end on a fresh machine.
TEST(WholeRun, TheRecordOfARunReplaysToTheSameEnd) {
  files_test::ScratchFolder out;
  const std::string typed = "y{Enter}n{Enter}cgam{Backspace}{Backspace}{Backspace}{Enter}" +
                            std::string("15{Enter}1{Enter}1{Enter}14{Enter}y");
  Outcome first;
  {
    Machine machine;
    scenario::put_master_copy(machine);
    machine.mount('C');
    machine.record_to(out.path() / "run.keys");
    first = machine.run(typed);
    ASSERT_EQ(first.exit_status, kExitNormal);
  }
  const std::string recorded = out.get("run.keys");
  ASSERT_FALSE(recorded.empty());
  Machine again;
  scenario::put_master_copy(again);
  again.mount('C');
  const Outcome replayed = again.run(recorded);
  EXPECT_EQ(replayed.exit_status, kExitNormal);
  EXPECT_FALSE(replayed.keys_ran_out);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(scenario::cells_text(replayed.screen, row, 1, 80), scenario::cells_text(first.screen, row, 1, 80))
        << "row " << row;
  }
  EXPECT_EQ(replayed.console.row, first.console.row);
  EXPECT_EQ(replayed.console.column, first.console.column);
  EXPECT_TRUE(again.read_file('C', "VORLA.EXE").has_value());
}

// A frontend that cannot be made ends the run as a bad option, after the
// log's start line, which names the frontend; its reason is the end line's.
TEST(WholeRun, AFrontendThatCannotBeMadeEndsTheRunWithItsReason) {
  files_test::ScratchFolder drive;
  files_test::ScratchFolder out;
  RunParts parts;
  parts.options.drives.push_back(DriveMount{'A', drive.str(), false, false});
  parts.options.log_file = (out.path() / "run.log").string();
  parts.frontend = {"elsewhere", false, [](std::string& error) -> std::unique_ptr<Frontend> {
                      error = "no such frontend here";
                      return nullptr;
                    }};
  std::vector<std::string> said;
  parts.say = [&said](const std::string& line) { said.push_back(line); };
  const RunEnd end = run_assembled(parts);
  EXPECT_EQ(end.status, kExitBadOptions);
  EXPECT_FALSE(end.dialogue_ran);
  EXPECT_EQ(said, std::vector<std::string>{"no such frontend here"});
  EXPECT_EQ(end.complaints, said);
  const std::vector<log_test::LogLine> lines = log_of(out.path() / "run.log");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].event, "start");
  EXPECT_EQ(lines[0].get("input"), "elsewhere");
  EXPECT_EQ(lines[1].event, "end");
  EXPECT_EQ(lines[1].get("status"), std::to_string(kExitBadOptions));
  EXPECT_EQ(lines[1].get("message"), "no such frontend here");
  EXPECT_EQ(drive.entries(), std::vector<std::string>{}) << "nothing read or written on the drives";
}

// A signal that comes once a run's end is written, as the process leaves,
// waits and is dropped: the process ends with the status of its end line,
// and a later run in the same process is not ended by it.
TEST(WholeRun, ASignalAfterARunsEndIsDroppedNotTakenByTheNextRun) {
  Machine machine;
  scenario::put_master_copy(machine);
  machine.mount('C');
  files_test::ScratchFolder out;
  machine.log_to(out.path() / "first.log");
  ASSERT_EQ(machine.run(kNewInstallOnC).exit_status, kExitNormal);
  ASSERT_EQ(::raise(SIGINT), 0);  // not held: the default ends this test's process here
  sigset_t pending;
  sigemptyset(&pending);
  ASSERT_EQ(::sigpending(&pending), 0);
  EXPECT_EQ(sigismember(&pending, SIGINT), 1) << "held until the exit";
  EXPECT_EQ(log_of(out.path() / "first.log").back().get("status"), "0");

  machine.log_to(out.path() / "second.log");
  EXPECT_EQ(machine.run(kNewInstallOnC).exit_status, kExitNormal) << "the first run's signal is not the second's";
  const std::vector<log_test::LogLine> lines = log_of(out.path() / "second.log");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().get("status"), "0");
  sigemptyset(&pending);
  ASSERT_EQ(::sigpending(&pending), 0);
  EXPECT_EQ(sigismember(&pending, SIGINT), 0) << "dropped by the second run's start";
}

}  // namespace
