// The program's last words: a run that does not end complete says what
// happened, in one line of words a user can act on, on standard error and
// in the log's end line; the stop's screen names the place the same way.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ending_signal.h"
#include "runtime/exit_status.h"
#include "support/faulty_disk.h"
#include "support/scenario.h"

namespace {

namespace fs = std::filesystem;
using scenario::DriveKind;
using scenario::Machine;

// Answers in the order the questions come: colour monitor yes, installed copy no, drive C with no
// directory, then foreground 15, background 1, border 1, accent 14, and y to confirm.
const std::string kNewOnC = "y{Enter}n{Enter}c{Enter}15{Enter}1{Enter}1{Enter}14{Enter}y";
const std::string kAnyKey = "x";  // for "Hit any key to return to system"

// One row of the table: arrange changes the machine, keys drive the run, and status and last_words
// are what must come out of it.
struct Case {
  const char* what;
  std::function<void(Machine&)> arrange;
  std::string keys;
  int status;
  // A function rather than a string, because some lines quote host folders that are known only
  // once the row's Machine exists.
  std::function<std::string(const Machine&)> last_words;  // the last line said
  // Left empty by rows that need no disk fault, so the loop tests it before calling.
  std::function<void(files_test::FaultyDisk&)> fault = {};
};

TEST(LastWords, EveryStatusButZeroEndsWithALineThatSaysWhatHappened) {
  const Case cases[] = {
      {"no master record on drive A", [](Machine& m) { fs::remove(m.folder('A') / "VEZOVODA.DAT"); },
       "y{Enter}" + kAnyKey, kExitNotInstalled,
       [](const Machine& m) {
         // The expected line holds the resolved path, and fs::canonical throws if the folder is
         // gone; arrange therefore removes just the record, not the folder.
         return "nothing installed: no VEZOVODA.DAT on drive A (" + fs::canonical(m.folder('A')).string() +
                "; give the master copy's folder with --drive A=DIR)";
       }},
      {"Q at the open-error screen", [](Machine& m) { m.mount('B'); }, "y{Enter}y{Enter}bq", kExitNotInstalled,
       [](const Machine&) {
         return std::string("nothing installed: the installed copy's files could not be opened, and Q ended the program");
       }},
      {"an output file inside a drive", [](Machine& m) { m.log_to(m.folder('C') / "install.log"); }, kNewOnC,
       kExitBadOptions,
       [](const Machine& m) {
         // Here the folder appears as the Machine gives it, without fs::canonical, in both the
         // option's value and the drive's folder.
         return "--log " + (m.folder('C') / "install.log").string() + ": lies inside drive C's folder (" +
                m.folder('C').string() + "); give a file outside the drives";
       }},
      {"the keys run out", [](Machine&) {}, "y{Enter}", kExitKeysRanOut,
       [](const Machine&) { return std::string("no more keys: the response file ran out of keys"); }},
      {"a read-only file in the way of two copies",
       [](Machine& m) {
         m.put_file('C', "VORLA.EXE", "old");
         m.put_file('C', "PURNO.DAT", "old");
         // The files must be written first, since this replaces all their permissions with owner
         // read. Both failures are then expected in one line, VORLA.EXE before PURNO.DAT.
         fs::permissions(m.folder('C') / "VORLA.EXE", fs::perms::owner_read);
         fs::permissions(m.folder('C') / "PURNO.DAT", fs::perms::owner_read);
       },
       kNewOnC, kExitCopyFailed,
       [](const Machine&) { return std::string("installed, but A:\\VORLA.EXE and A:\\PURNO.DAT failed to copy"); }},
      {"an accent colour of 99 in the master record",
       [](Machine& m) { m.put_file('A', "VEZOVODA.DAT", "N\r\nN\r\n0\r\n7\r\n7\r\n0\r\n0\r\n99\r\nText\r\n"); },
       "y{Enter}" + kAnyKey, 5,
       [](const Machine&) { return std::string("stopped by error 5 (Illegal function call) reading the master copy's record"); }},
      {"a write-protected master copy", [](Machine& m) { m.mount('A', DriveKind::read_only); }, kNewOnC + kAnyKey, 70,
       [](const Machine&) {
         // The next row stops with error 70 as well, so the file named here is what tells a failed
         // record write from a failed copy.
         return std::string("stopped by error 70 (Permission denied) writing A:\\VEZOVODA.DAT");
       }},
      {"a disk fault in the first copy", [](Machine&) {}, kNewOnC + kAnyKey, 70,
       [](const Machine&) {
         return std::string("stopped by error 70 (Permission denied) copying A:\\VORLA.EXE to C:\\VORLA.EXE");
       },
       // The master record's write is the first; the first copy's the second.
       [](files_test::FaultyDisk& d) { d.fail(files_test::DiskService::write, 2, DosError::write_protected); }},
      {"no drive D", [](Machine&) {}, "y{Enter}n{Enter}d{Enter}15{Enter}1{Enter}1{Enter}14{Enter}y" + kAnyKey, 68,
       [](const Machine&) { return std::string("stopped by error 68 (Device unavailable) opening D:\\VEZOVODA.DAT"); }},
      {"a screen dump that cannot be written", [](Machine& m) { m.screen_out_to("/dev/full"); }, kNewOnC,
       kExitOutputFailed,
       [](const Machine&) {
         // Writes to /dev/full fail with "no space left" on Linux. The installation itself ends
         // with 0, and the output failure then decides the exit status, so both numbers appear.
         return std::string("installed (status 0), but an output file could not be written (exit status 7)");
       }},
      // A dry run installs nothing, and says so where a real run would have installed.
      {"a dry run with a read-only file in the way of a copy",
       [](Machine& m) {
         m.run_dry(true);
         m.put_file('C', "PURNO.DAT", "old");
         fs::permissions(m.folder('C') / "PURNO.DAT", fs::perms::owner_read);
       },
       kNewOnC, kExitCopyFailed,
       [](const Machine&) {
         // Same obstacle as in the real run above, but with one blocked file, so the sentence
         // names a single copy and is worded as a forecast.
         return std::string("nothing installed (a dry run): a real run would install, but A:\\PURNO.DAT would fail to copy");
       }},
      {"a dry run whose screen dump cannot be written",
       [](Machine& m) {
         m.run_dry(true);
         m.screen_out_to("/dev/full");
       },
       kNewOnC, kExitOutputFailed,
       [](const Machine&) {
         return std::string(
             "nothing installed (a dry run): a real run would install (status 0), but an output file could not be "
             "written (exit status 7)");
       }},
      {"Ctrl+C in the directory entry", [](Machine&) {}, "y{Enter}n{Enter}cvor{Ctrl+C}" + kAnyKey, kExitBreak,
       [](const Machine&) { return std::string("stopped by Ctrl+C or Ctrl+Break (the break stop) at the new directory question"); }},
      {"SIGTERM during a copy", [](Machine&) {}, kNewOnC, kExitSignalBase + SIGTERM,
       [](const Machine&) { return std::string("ended by signal 15 (SIGTERM)"); },
       [](files_test::FaultyDisk& d) {
         // The signal is noted from inside the run, at the second write, which belongs to the
         // first copy; the first write is the master record's.
         d.before_call = [](files_test::DiskService service, int n) {
           if (service == files_test::DiskService::write && n == 2) note_ending_signal(SIGTERM);
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    scenario::put_master_copy(m);
    m.mount('C');
    // Must follow the two lines above: rows delete or overwrite master files, which a later
    // put_master_copy would undo, and others put files on C.
    c.arrange(m);
    // Declared outside the lambda so that the disk outlives it: run keeps using the returned
    // reference. It is optional because the inner disk is only available once run hands it over.
    std::optional<files_test::FaultyDisk> faulty;
    const scenario::Outcome out = m.run(c.keys, [&](DosDisk& d) -> DosDisk& {
      faulty.emplace(d);
      if (c.fault) c.fault(*faulty);
      return *faulty;
    });
    // The noted signal is not part of the Machine, so without this the SIGTERM row could carry
    // over into whatever runs next.
    forget_ending_signal();
    EXPECT_EQ(out.exit_status, c.status);
    // Calling back() on an empty vector is undefined, so this has to stop the test, which also
    // skips the remaining rows.
    ASSERT_FALSE(out.complaints.empty());
    EXPECT_EQ(out.complaints.back(), c.last_words(m));
    // One line for what happened; a failed output file has its own before it.
    EXPECT_EQ(out.complaints.size(), c.status == kExitOutputFailed ? 2u : 1u)
        << testing::PrintToString(out.complaints);
  }
}

// The counterpart to the table: the same keys on an undisturbed machine must leave no complaint at
// all, so a line on standard error always means something went wrong.
TEST(LastWords, ACompleteInstallationSaysNothing) {
  Machine m;
  scenario::put_master_copy(m);
  m.mount('C');
  const scenario::Outcome out = m.run(kNewOnC);
  EXPECT_EQ(out.exit_status, kExitNormal);
  EXPECT_TRUE(out.complaints.empty()) << testing::PrintToString(out.complaints);
}

}  // namespace
