// Whatever is typed, the dialogue ends only in the ways it names: a fixed set
// of seeded random key runs through the whole program.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/error_trap.h"
#include "runtime/exit_status.h"
#include "runtime/run_time_error.h"
#include "setup/run_setup.h"
#include "support/scenario.h"
#include "support/scratch_folder.h"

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

// The statuses a run of the dialogue may end with: installed, installed with
// a failed copy, nothing installed, the break stop, and the untrapped-error
// stop's error number: one that some operation raises (it has a message of
// its own) or 255. The host's own statuses (bad options, keys ran out, a
// signal) cannot come from an in-process run.
bool is_documented_status(int status) {
  if (status == kExitNormal || status == kExitCopyFailed || status == kExitNotInstalled || status == kExitBreak) {
    return true;
  }
  if (status < 1 || status > 255) return false;
  return status == 255 || error_message(status) != error_message(255);
}

// Every entry below folder, as a path relative to it.
std::vector<std::string> entries_below(const std::filesystem::path& folder) {
  std::vector<std::string> entries;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    entries.push_back(std::filesystem::relative(e.path(), folder).string());
  }
  return entries;
}

// The entries of the machine's root that are no drive folder.
std::vector<std::string> strays(const scenario::Machine& machine, const std::string& drives) {
  std::set<std::filesystem::path> mounted;
  for (char letter : drives) mounted.insert(machine.folder(letter));
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(machine.root())) {
    if (!mounted.count(e.path())) found.push_back(e.path().filename().string());
  }
  return found;
}

// The process works in a fresh empty folder for the test's length, so that
// a file written beside the host's working directory by mistake shows.
struct WorkingFolder {
  files_test::ScratchFolder folder;
  std::filesystem::path before = std::filesystem::current_path();
  WorkingFolder() { std::filesystem::current_path(folder.path()); }
  ~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(before, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
};

TEST(RandomKeys, TheStatusCheckRefusesWhatIsNotDocumented) {
  EXPECT_TRUE(is_documented_status(0));
  EXPECT_TRUE(is_documented_status(kExitCopyFailed));
  EXPECT_TRUE(is_documented_status(kExitNotInstalled));
  EXPECT_TRUE(is_documented_status(130));
  for (int n : {5, 6, 52, 53, 61, 62, 64, 70, 71, 76, 255}) EXPECT_TRUE(is_documented_status(n)) << n;
  for (int n : {-1, 2, 3, 7, 51, 56, 77, 129, 131, 256}) EXPECT_FALSE(is_documented_status(n)) << n;
}

// The machines the keys are typed at, and how many runs each gets.
struct MachineKind {
  const char* what;
  bool master_copy;       // drive A holds the master copy; else it is empty
  scenario::DriveKind c;  // drive C
  int runs;
};

const MachineKind kMachines[] = {
    {"a master copy and a writable C", true, scenario::DriveKind::writable, 150},
    {"no master copy", false, scenario::DriveKind::writable, 30},
    {"a write-protected C", true, scenario::DriveKind::read_only, 60},
};

// One run of script at a fresh machine of the kind; true when the run came
// to an end (rather than running out of keys).
bool run_checked(const MachineKind& kind, const std::string& script, const std::filesystem::path& working) {
  scenario::Machine machine;
  if (kind.master_copy) scenario::put_master_copy(machine);
  machine.mount('C', kind.c);
  scenario::Outcome out;
  EXPECT_NO_THROW(out = machine.run(script)) << script;
  if (!out.keys_ran_out) {
    EXPECT_TRUE(is_documented_status(out.exit_status)) << out.exit_status << " after " << script;
  }
  EXPECT_EQ(strays(machine, "AC"), std::vector<std::string>{}) << "beside the drive folders after " << script;
  EXPECT_EQ(entries_below(working), std::vector<std::string>{}) << "in the working folder after " << script;
  EXPECT_GE(out.console.row, 1) << script;
  EXPECT_LE(out.console.row, 25) << script;
  EXPECT_GE(out.console.column, 1) << script;
  EXPECT_LE(out.console.column, 81) << script;
  EXPECT_GE(out.cursor.column, 1) << script;
  EXPECT_LE(out.cursor.column, 80) << script;
  EXPECT_LE(out.border, 15) << script;
  return !out.keys_ran_out;
}

TEST(RandomKeys, EveryRunEndsAsTheDialogueSaysAndTouchesOnlyTheDrives) {
  WorkingFolder working;
  std::mt19937 random(20261222);
  // A start that reaches the colour prompts, one on the monochrome road, and
  // none at all; the rest is noise.
  const std::array<std::string_view, 3> starts{"y{Enter}n{Enter}c{Enter}", "n{Enter}", ""};
  int ended = 0;
  for (const MachineKind& kind : kMachines) {
    SCOPED_TRACE(kind.what);
    for (int run = 0; run < kind.runs; ++run) {
      const std::string script = std::string(starts[static_cast<std::size_t>(run % 3)]) + random_script(random, 60);
      if (run_checked(kind, script, working.folder.path())) ++ended;
    }
  }
  EXPECT_GT(ended, 0) << "no run came to an end: the statuses went unchecked";
}

}  // namespace
