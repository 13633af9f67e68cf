// Dry runs of whole runs: every entry of every drive is the same before and
// after, and the plan's lines are what the real run then does: its files
// (bytes, dates, new or replaced), its records and its exit status, in the
// good cases and under the faults a real run meets.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/log/logfmt.h"
#include "support/log_reader.h"
#include "support/run_cases.h"
#include "support/scenario.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using log_test::LogLine;
using scenario::Machine;
using scenario::Outcome;
using scenario::RunCase;

// The plan read back: its file and record lines, and its status.
struct Plan {
  std::vector<LogLine> files;
  std::vector<LogLine> records;
  std::optional<int> status;
};

Plan read_plan(const std::string& text) {
  Plan plan;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (line.rfind("status=", 0) == 0) {
      plan.status = std::stoi(line.substr(7));
      continue;
    }
    const std::size_t blank = line.find(' ');
    // The log reader takes the line once it has the log's first two fields.
    const std::optional<LogLine> read =
        log_test::read_log_line("time=0 event=" + line.substr(0, blank) + line.substr(blank));
    EXPECT_TRUE(read.has_value()) << line;
    if (!read) continue;
    (read->event == "file" ? plan.files : plan.records).push_back(*read);
  }
  return plan;
}

// The record file the nine fields of a record line make.
std::string record_of(const LogLine& r) {
  std::string out;
  for (const char* key : {"state_letter", "monitor_answer", "reset_number", "carried_number", "fg_color", "bg_color",
                          "border_color", "accent_color", "carried_text"}) {
    out += r.get(key).value_or("<missing " + std::string(key) + ">") + "\r\n";
  }
  return out;
}

std::string iso_ms(fs::file_time_type t) {
  return iso_time_ms(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      std::chrono::file_clock::to_sys(t)));
}

struct DryRunTest : ::testing::Test {
  files_test::ScratchFolder outside;

  std::unique_ptr<Machine> machine(const RunCase& c) {
    auto m = std::make_unique<Machine>();
    if (c.setup) c.setup(*m);
    scenario::put_master_copy(*m);
    return m;
  }

  // A dry run of c, then the real run on the same drives: what the plan said against what happened.
  void dry_then_real(Machine& m, const RunCase& c) {
    SCOPED_TRACE(c.answers);
    outside.put("run.answers", c.answers);
    m.answers_from(outside.path() / "run.answers");
    const std::vector<std::string> before = scenario::drive_entries(m);
    const scenario::DriveFiles files_before = scenario::drive_files(m);
    m.run_dry(true);
    const Outcome dry = m.run(c.keys_after_answers);
    EXPECT_EQ(scenario::drive_entries(m), before) << "the dry run changed a drive";
    const Plan plan = read_plan(dry.plan);
    ASSERT_TRUE(plan.status.has_value()) << dry.plan;
    EXPECT_EQ(*plan.status, dry.exit_status);

    m.run_dry(false);
    const Outcome real = m.run(c.keys_after_answers);
    EXPECT_TRUE(real.plan.empty());
    EXPECT_EQ(real.exit_status, *plan.status);
    EXPECT_EQ(real.exit_status, c.status);
    EXPECT_EQ(real.screen.cells, dry.screen.cells) << "the dry run ended on another screen";
    expect_files_as_planned(m, plan, files_before);
  }

  void expect_files_as_planned(const Machine& m, const Plan& plan, const scenario::DriveFiles& before) {
    const scenario::DriveFiles after = scenario::drive_files(m);
    std::set<std::string> planned;
    std::map<std::string, std::string> path_of;  // DOS name to host path
    for (const LogLine& f : plan.files) {
      const std::string path = f.get("path").value_or("");
      const std::string name = f.get("name").value_or("");
      const std::string drive_name = name.substr(0, 2) + fs::relative(path, m.folder(name[0])).string();
      SCOPED_TRACE(name);
      planned.insert(drive_name);
      path_of[name] = path;
      ASSERT_TRUE(fs::exists(path));
      EXPECT_EQ(std::to_string(fs::file_size(path)), f.get("bytes"));
      const bool existed = before.bytes.count(drive_name) != 0;
      const std::string change = !existed ? "new" : before.bytes.at(drive_name) == after.bytes.at(drive_name)
                                                        ? "unchanged"
                                                        : "replaced";
      EXPECT_EQ(f.get("change"), change);
      // A copy keeps its source's time; a record takes the time it is written.
      if (fs::path(path).filename() != "VEZOVODA.DAT") {
        EXPECT_EQ(f.get("time"), iso_ms(fs::last_write_time(path)));
      }
    }
    // Every file the run wrote with other bytes is in the plan.
    for (const auto& [name, bytes] : after.bytes) {
      const auto old = before.bytes.find(name);
      if (old == before.bytes.end() || old->second != bytes) {
        EXPECT_TRUE(planned.count(name)) << name;
      }
    }
    // The last record of each file is what the file holds.
    std::map<std::string, std::string> last;
    for (const LogLine& r : plan.records) last[r.get("name").value_or("")] = record_of(r);
    for (const auto& [name, record] : last) {
      ASSERT_TRUE(path_of.count(name)) << name;
      EXPECT_EQ(scenario::file_text(path_of[name]), record) << name;
    }
  }
};

TEST_F(DryRunTest, EachWholeRunPlansWhatTheRealRunDoesAndChangesNothing) {
  for (const RunCase& c : scenario::run_cases()) {
    SCOPED_TRACE(c.name);
    auto m = machine(c);
    dry_then_real(*m, c);
  }
}

TEST_F(DryRunTest, ASecondRunPlansEveryFileUnchanged) {
  const RunCase c = scenario::run_cases()[2];
  auto m = machine(c);
  dry_then_real(*m, c);
  m->run_dry(true);
  const Plan plan = read_plan(m->run(c.keys_after_answers).plan);
  ASSERT_FALSE(plan.files.empty());
  for (const LogLine& f : plan.files) EXPECT_EQ(f.get("change"), "unchanged") << f.get("name").value_or("");
}

// A folder with a file system of its own, small: a full disk for a drive.
class SmallFolder {
 public:
  explicit SmallFolder(const fs::path& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      why_not_ = "only root can mount a small tmpfs";
      return;
    }
    const std::string command = "mount -t tmpfs -o size=1m tmpfs '" + folder.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      why_not_ = "could not mount a tmpfs";
      return;
    }
    mounted_ = true;
  }
  ~SmallFolder() {
    if (mounted_) std::system(("umount -l '" + folder_.string() + "' >/dev/null 2>&1").c_str());
  }
  SmallFolder(const SmallFolder&) = delete;
  SmallFolder& operator=(const SmallFolder&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
  std::string why_not_;
};

TEST_F(DryRunTest, UnderTheFaultsOfARealRunThePlanSaysWhatItWouldDo) {
  const std::string to_c = "color_monitor = n\nexisting_copy = n\nnew_drive = c\nnew_directory = ";
  struct Fault {
    const char* name;
    std::function<void(Machine&)> setup;  // after the master copy is in place
    std::string answers;
    int status;
  };
  const Fault faults[] = {
      {"a missing source", [](Machine& m) { fs::remove(m.folder('A') / "PURNO.DAT"); }, to_c, 4},
      {"a write-protected master copy", [](Machine& m) { m.mount('A', scenario::DriveKind::read_only); }, to_c, 70},
      {"no diskette in the destination", [](Machine& m) { m.mount('C', scenario::DriveKind::no_diskette); }, to_c,
       71},
      {"a missing destination folder", {}, to_c + "NONE", 76},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    auto m = std::make_unique<Machine>();
    m->mount('C');
    scenario::put_master_copy(*m);
    if (f.setup) f.setup(*m);
    dry_then_real(*m, RunCase{f.name, {}, "", f.answers, "", f.status});
  }
}

TEST_F(DryRunTest, AFullDiskFailsTheCopiesThatWouldFail) {
  auto m = std::make_unique<Machine>();
  m->mount('C');
  scenario::put_master_copy(*m);
  m->put_file('A', "VORLA.EXE", std::string(2 << 20, 'v'), 1'000'000'100);
  SmallFolder small(m->folder('C'));
  if (!small.mounted()) GTEST_SKIP() << small.why_not();
  const RunCase c{"full", {}, "", "color_monitor = n\nexisting_copy = n\nnew_drive = c\nnew_directory =\n", "", 4};
  dry_then_real(*m, c);
}

}  // namespace

namespace {

TEST_F(DryRunTest, TheLogSaysItIsADryRunAndLogsTheCallsAsTheRealRunWould) {
  const RunCase c = scenario::run_cases()[2];
  auto m = machine(c);
  outside.put("run.answers", c.answers);
  m->answers_from(outside.path() / "run.answers");
  m->log_to(outside.path() / "dry.log");
  m->run_dry(true);
  ASSERT_EQ(m->run("").exit_status, 0);
  const std::string log = scenario::file_text(outside.path() / "dry.log");
  const std::string start = log.substr(0, log.find('\n'));
  EXPECT_NE(start.find(" event=start "), std::string::npos) << start;
  EXPECT_NE(start.find(" dry_run=true "), std::string::npos) << start;
  EXPECT_NE(log.find("event=copy "), std::string::npos) << log;
  EXPECT_NE(log.find("event=end status=0"), std::string::npos) << log;
  m->run_dry(false);
  ASSERT_EQ(m->run("").exit_status, 0);
  const std::string real = scenario::file_text(outside.path() / "dry.log");
  EXPECT_EQ(real.find("dry_run="), std::string::npos) << "a real run's log says nothing of it";
}

}  // namespace
