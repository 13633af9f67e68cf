// Every row of the exit status table, met by the built program as a script
// meets it.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "runtime/exit_status.h"
#include "support/sample_master.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtyTerminal;
using e2e::RunOptions;
using files_test::ScratchFolder;

// Runs the built program in a terminal once for each case and checks both the status it ends with
// and the table row that status falls in. Each case names its row by the row's own text and
// carries a function that prepares a Machine, runs the program and returns the status. The test
// walks exit_status_table(), picks the cases whose text matches and gives each a fresh Machine. A
// row without a case fails the test, so a new row in the table needs a case here.
const std::string kNewInstallOnC = std::string(VEZOVODA_SOURCE_DIR) + "/examples/new-install-c.keys";

// Drive A a copy of the sample master copy, drives B and C empty folders,
// and a folder for the response files outside every drive.
struct Machine {
  ScratchFolder a;
  ScratchFolder b;
  ScratchFolder c;
  ScratchFolder keys;
  // Read by options(), so it must be set before the run. It only adds ":ro" to the drive option;
  // the folder itself stays writable.
  bool a_read_only = false;
  Machine() {
    files_test::copy_sample_master(a.path());
  }
  // The extra arguments come after the three drives. The program starts in the keys folder, so its
  // working directory is on none of the drives.
  RunOptions options(std::vector<std::string> extra = {}) const {
    RunOptions o;
    o.arguments = {"--drive", "A=" + a.str() + (a_read_only ? ":ro" : ""), "--drive", "B=" + b.str(),
                   "--drive", "C=" + c.str()};
    o.arguments.insert(o.arguments.end(), extra.begin(), extra.end());
    o.directory = keys.str();
    return o;
  }
  // Runs unattended with the keys of a response-file text; the exit status.
  std::optional<int> run_keys(const std::string& text) const {
    keys.put("run.keys", text);
    return run_keys_file(keys.str() + "/run.keys");
  }
  // Empty when the program has not ended within the wait; the test reports that apart from a wrong
  // status.
  std::optional<int> run_keys_file(const std::string& file) const {
    PtyTerminal t(options({"--keys", file}));
    return t.wait_exit();
  }
};

struct Case {
  // Must equal the row's statuses text exactly, as in "5, 6, 52-76, 255"; otherwise the case is
  // not picked for that row.
  std::string_view row;  // the table row the status belongs to
  const char* what;
  int status;
  // May change the folders or flags of its Machine first, since no other case sees the same one.
  std::function<std::optional<int>(Machine&)> run;
};

const std::string kAnyKey = "x";  // for "Hit any key to return to system"

const Case kCases[] = {
    {"0", "a new installation on C", 0,
     [](Machine& m) {
       const std::optional<int> status = m.run_keys_file(kNewInstallOnC);
       EXPECT_TRUE(m.c.has("VORLA.EXE"));
       return status;
     }},
    {"1", "no VEZOVODA.DAT on drive A", 1,
     [](Machine& m) {
       fs::remove(m.a.path() / "VEZOVODA.DAT");
       return m.run_keys("y{Enter}" + kAnyKey);
     }},
    {"1", "Q at the open-error screen", 1, [](Machine& m) { return m.run_keys("y{Enter}y{Enter}bq"); }},
    {"2", "an unknown option", 2,
     [](Machine& m) {
       // No keys are given, since the run must end on the option alone.
       PtyTerminal t(m.options({"--frobnicate"}));
       return t.wait_exit();
     }},
    {"3", "the response file runs out", 3, [](Machine& m) { return m.run_keys("y{Enter}"); }},
    {"4", "a read-only VORLA.EXE in the way", 4,
     [](Machine& m) {
       // The old content must come through unchanged, which shows that a failed copy leaves its
       // target as it was.
       m.c.put("VORLA.EXE", "old");
       fs::permissions(m.c.path() / "VORLA.EXE", fs::perms::owner_read);
       const std::optional<int> status = m.run_keys_file(kNewInstallOnC);
       EXPECT_EQ(m.c.get("VORLA.EXE"), "old");
       EXPECT_TRUE(m.c.has("PURNO.DAT")) << "the other copies go on";
       return status;
     }},
    {"7", "a screen dump that cannot be written after a complete installation", 7,
     [](Machine& m) {
       // Linux's /dev/full can be opened but fails each write as a full disk does, so the dump
       // fails when it is written and not when its name is checked.
       PtyTerminal t(m.options({"--keys", kNewInstallOnC, "--screen-out", "/dev/full"}));
       const std::optional<int> status = t.wait_exit();
       EXPECT_TRUE(m.c.has("VORLA.EXE")) << "installed all the same";
       return status;
     }},
    {"5, 6, 52-76, 255", "an accent colour of 99 in the master record", 5,
     [](Machine& m) {
       // The accent is the eighth line of the record, and 99 is outside the colours 0-15.
       m.a.put("VEZOVODA.DAT", "N\r\nN\r\n0\r\n7\r\n7\r\n0\r\n0\r\n99\r\nMaster text\r\n");
       return m.run_keys("y{Enter}" + kAnyKey);
     }},
    {"5, 6, 52-76, 255", "a write-protected master copy", 70,
     [](Machine& m) {
       // The transfer opens VEZOVODA.DAT on A for output before it copies to C, so the keys have
       // to answer every question up to the confirmation before the write protection is met.
       m.a_read_only = true;
       return m.run_keys("y{Enter}n{Enter}c{Enter}15{Enter}1{Enter}1{Enter}14{Enter}y" + kAnyKey);
     }},
    {"130", "Ctrl+C in the directory entry", 130,
     [](Machine& m) { return m.run_keys("y{Enter}n{Enter}cvor{Ctrl+C}" + kAnyKey); }},
    {"128 + n", "SIGTERM at the first question", 128 + SIGTERM,
     [](Machine& m) {
       // Run without --keys, so the program is waiting at its question when the signal comes.
       PtyTerminal t(m.options());
       EXPECT_TRUE(t.wait_for_text("Do you have a color monitor")) << t.dump();
       t.send_signal(SIGTERM);
       return t.wait_exit();
     }},
};

TEST(ExitStatusTable, EveryRowIsMetByTheProgram) {
  for (const ExitStatusRow& row : exit_status_table()) {
    int met = 0;
    for (const Case& c : kCases) {
      if (c.row != row.statuses) continue;
      ++met;
      SCOPED_TRACE(c.what);
      Machine machine;
      const std::optional<int> status = c.run(machine);
      ASSERT_TRUE(status.has_value()) << "the program did not end";
      EXPECT_EQ(*status, c.status);
      // Looks the status up the other way, from number to row: 70 must lead to "5, 6, 52-76, 255"
      // because it lies in 52-76. A null result means no row covers the status.
      const ExitStatusRow* got = exit_status_row(*status);
      EXPECT_EQ(got == nullptr ? "no row" : got->statuses, row.statuses) << "status " << *status;
    }
    EXPECT_GT(met, 0) << "no case gives a status of row " << row.statuses;
  }
}

}  // namespace
