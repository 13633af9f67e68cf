// Whole runs from a response file to the end: new installations, upgrades in
// place, the open-error screen, and every fault, each with its exit status,
// the final screen and the bytes and times of every file afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_disk.h"
#include "platform/forwarding_disk.h"
#include "setup/run_setup.h"
#include "support/file_size_limit.h"
#include "support/golden_screen.h"
#include "support/scenario.h"

namespace {

using scenario::cells_text;
using scenario::DriveKind;
using scenario::Machine;
using scenario::Outcome;
using scenario::record_bytes;

// The master copy's record: the numbers and text it carries must arrive.
ConfigRecord master_fields() {
  ConfigRecord f = scenario::master_record();
  f.state_letter = "N";
  f.reset_number = 9;
  f.carried_number = 1207;
  f.accent_color = 11;
  f.carried_text = "Carried text";
  return f;
}

// The record an installation writes: the colours chosen, the rest carried.
ConfigRecord installed(const ConfigRecord& from, const std::string& flag, std::int16_t fg,
                       std::int16_t bg, std::int16_t border, std::int16_t accent) {
  ConfigRecord f = from;
  f.state_letter = "C";
  f.monitor_answer = flag;
  f.reset_number = 0;
  f.fg_color = fg;
  f.bg_color = bg;
  f.border_color = border;
  f.accent_color = accent;
  return f;
}

// The reset record: fixed colours, the numbers and text read back.
ConfigRecord reset(const ConfigRecord& from) {
  ConfigRecord f = from;
  f.state_letter = "N";
  f.monitor_answer = "N";
  f.reset_number = 0;
  f.fg_color = 7;
  f.bg_color = 0;
  f.border_color = 0;
  f.accent_color = 15;
  return f;
}

// The three files that are copied as they are, with their dates.
const std::vector<std::string> kPlainFiles = {"VORLA.EXE", "PURNO.DAT", "VORLA.DAT"};

// Keys: a colour monitor, no installed copy, then the location keys given.
std::string new_install(const std::string& location) { return "y{Enter}n{Enter}" + location; }
// The four colours 2, 4, 3, 12 and the confirmation.
const std::string kColours = "2{Enter}4{Enter}3{Enter}12{Enter}y";

struct InstallTest : ::testing::Test {
  std::unique_ptr<Machine> current;
  ConfigRecord master = master_fields();
  Machine& machine() { return *current; }

  // A new machine with the master copy in drive A, after setup has mounted
  // what the case needs.
  void fresh_machine(const std::function<void(Machine&)>& setup = {}) {
    current = std::make_unique<Machine>();
    if (setup) setup(*current);
    scenario::put_master_copy(*current, master);
  }
  void SetUp() override { fresh_machine(); }

  // Every plain file at where/dir holds the master's bytes and date.
  void expect_plain_copies(char where, const std::string& dir,
                           const std::vector<std::string>& names = kPlainFiles) {
    for (const std::string& name : names) {
      SCOPED_TRACE(std::string(1, where) + ":" + dir + name);
      EXPECT_EQ(machine().read_file(where, dir + name), machine().read_file('A', name));
      EXPECT_EQ(machine().file_mtime(where, dir + name), machine().file_mtime('A', name));
    }
  }
  void expect_completion(const Outcome& out) {
    EXPECT_EQ(cells_text(out.screen, 12, 22, 55), "   File transfer is now completed.");
    EXPECT_EQ(cells_text(out.screen, 13, 22, 55), "    Go to the drive and directory ");
    EXPECT_EQ(cells_text(out.screen, 14, 22, 56), "  that you assigned and enter VORLA");
  }
  // The master copy's files other than its record are never changed.
  void expect_master_files_kept() {
    Machine fresh;
    scenario::put_master_copy(fresh, master);
    for (const std::string& name : kPlainFiles) {
      EXPECT_EQ(machine().read_file('A', name), fresh.read_file('A', name)) << name;
      EXPECT_EQ(machine().file_mtime('A', name), fresh.file_mtime('A', name)) << name;
    }
  }
};

TEST_F(InstallTest, NewInstallationsOnEveryDrive) {
  struct Case {
    const char* name;
    std::string keys;
    char drive;
    std::string dir;      // host folder below the drive's root, "" or "GAMES/"
    ConfigRecord record;  // the installed copy's record
  };
  const Case cases[] = {
      {"C root, colours", new_install("c{Enter}") + kColours, 'C', "",
       installed(master, "Y", 2, 4, 3, 12)},
      // The directory is typed in lower case; the folder's entry is matched.
      {"D directory, colours", new_install("dgames{Enter}") + kColours, 'D', "GAMES/",
       installed(master, "Y", 2, 4, 3, 12)},
      {"B monochrome", "n{Enter}n{Enter}b", 'B', "", installed(master, "N", 7, 0, 0, 15)},
      {"C monochrome", "n{Enter}n{Enter}c{Enter}", 'C', "", installed(master, "N", 7, 0, 0, 15)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fresh_machine();
    machine().mount(k.drive);
    if (!k.dir.empty()) machine().make_folder(k.drive, "GAMES");
    const Outcome out = machine().run(k.keys);
    ASSERT_FALSE(out.keys_ran_out);
    EXPECT_EQ(out.exit_status, 0);
    expect_plain_copies(k.drive, k.dir);
    EXPECT_EQ(machine().read_file(k.drive, k.dir + "VEZOVODA.DAT"), record_bytes(k.record));
    // Started from drive A: the master copy's own record is reset.
    EXPECT_EQ(machine().read_file('A', "VEZOVODA.DAT"), record_bytes(reset(k.record)));
    expect_master_files_kept();
    expect_completion(out);
  }
}

TEST_F(InstallTest, NewInstallationOnDriveAMakesTheMasterTheInstalledCopy) {
  const Outcome out = machine().run(new_install("a") + kColours);
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(machine().read_file('A', "VEZOVODA.DAT"),
            record_bytes(installed(master, "Y", 2, 4, 3, 12)));
  expect_master_files_kept();
  EXPECT_TRUE(scenario::matches_golden(out, "install_on_a_completed"));
}

TEST_F(InstallTest, TheTransfersFirstFrameSwitchesTheKeyLabelLineOff) {
  // Monochrome, so no frame is drawn between the existing-copy answer (where
  // Ctrl+T shows the label line) and the transfer; drive A copies nothing, so
  // the transfer's first frame is the only one that can take it away again.
  const Outcome out = machine().run("n{Enter}n{Ctrl+T}{Enter}a");
  ASSERT_FALSE(out.keys_ran_out);
  EXPECT_EQ(out.exit_status, 0);
  expect_completion(out);
  EXPECT_EQ(cells_text(out.screen, 25, 1, 80), std::string(80, ' '));
  EXPECT_EQ(out.screen.at(25, 1).attribute, 0x07);
}

TEST_F(InstallTest, NewInstallationOnCShowsTheCompletionInTheFrameColours) {
  machine().mount('C');
  const Outcome out = machine().run(new_install("c{Enter}") + kColours);
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_TRUE(scenario::matches_golden(out, "install_on_c_completed"));
}

TEST_F(InstallTest, AnotherCurrentDriveReceivesTheResetRecord) {
  struct Case {
    const char* name;
    bool old_file;  // C:\VEZOVODA.DAT exists before the run
  };
  for (const Case& k : {Case{"created", false}, Case{"replaced", true}}) {
    SCOPED_TRACE(k.name);
    fresh_machine();
    machine().mount('C');
    machine().mount('D');
    machine().set_current_drive('C');
    if (k.old_file) machine().put_file('C', "VEZOVODA.DAT", "older contents\r\n");
    const Outcome out = machine().run(new_install("d{Enter}") + kColours);
    EXPECT_EQ(out.exit_status, 0);
    const ConfigRecord record = installed(master, "Y", 2, 4, 3, 12);
    expect_plain_copies('D', "");
    EXPECT_EQ(machine().read_file('D', "VEZOVODA.DAT"), record_bytes(record));
    EXPECT_EQ(machine().read_file('A', "VEZOVODA.DAT"), record_bytes(record))
        << "the master keeps the installed copy's record";
    EXPECT_EQ(machine().read_file('C', "VEZOVODA.DAT"), record_bytes(reset(record)));
  }
}

// An installed copy: its own record and data file, dated long before the master's.
struct UpgradeTest : InstallTest {
  ConfigRecord installed_fields() {
    ConfigRecord f = scenario::master_record();
    f.state_letter = "C";
    f.monitor_answer = "N";
    f.carried_number = -77;
    f.fg_color = 10;
    f.bg_color = 5;
    f.border_color = 6;
    f.accent_color = 9;
    f.carried_text = "Installed text";
    return f;
  }
  const std::string data = "INSTALLED DATA\r\n1,1,1,1,1,1\r\n2,2,2,2,2,2\r\n";
  void put_installed_copy(char drive, const std::string& dir) {
    machine().mount(drive);
    if (!dir.empty()) machine().make_folder(drive, dir);
    machine().put_file(drive, dir + "VORLA.DAT", data, 900'000'000);
    machine().put_file(drive, dir + "VEZOVODA.DAT", record_bytes(installed_fields()), 900'000'100);
    machine().put_file(drive, dir + "VORLA.EXE", "an old program", 900'000'200);
  }
};

// Counts the opens of each name for reading, and fails the first opens of
// the names given with "file not found" (a diskette put in after a retry).
class OpenWatch final : public ForwardingDisk {
 public:
  OpenWatch(DosDisk& inner, std::map<std::string, int> failures)
      : ForwardingDisk(inner), failures_(std::move(failures)) {}
  std::map<std::string, int> opens;  // complete name -> opens for reading
  DosResult open_read(std::string_view n, DosHandle& h) override {
    const std::string name(n);
    ++opens[name];
    if (failures_[name] > 0) {
      --failures_[name];
      return DosError::file_not_found;
    }
    return inner_.open_read(n, h);
  }

 private:
  std::map<std::string, int> failures_;
};

TEST_F(UpgradeTest, UpgradeInPlaceKeepsTheInstalledDataFile) {
  struct Case {
    const char* name;
    char drive;
    std::string dir;   // host folder
    std::string keys;  // after the two answers y
  };
  const Case cases[] = {
      {"B", 'B', "", "b"},
      {"C with a directory", 'C', "APP/", "capp{Enter}"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fresh_machine();
    put_installed_copy(k.drive, k.dir);
    std::optional<OpenWatch> watch;
    const Outcome out = machine().run("y{Enter}y{Enter}" + k.keys + kColours, [&](DosDisk& d) -> DosDisk& {
      return watch.emplace(d, std::map<std::string, int>{});
    });
    ASSERT_FALSE(out.keys_ran_out);
    EXPECT_EQ(out.exit_status, 0);
    EXPECT_EQ(machine().read_file(k.drive, k.dir + "VORLA.DAT"), data);
    EXPECT_EQ(machine().file_mtime(k.drive, k.dir + "VORLA.DAT"), 900'000'000);
    EXPECT_EQ(watch->opens["A:\\VORLA.DAT"], 0) << "the master's data file is not even opened";
    expect_plain_copies(k.drive, k.dir, {"VORLA.EXE", "PURNO.DAT"});
    // The installed record's carried values travel on; the colours are the new ones.
    const ConfigRecord record = installed(installed_fields(), "Y", 2, 4, 3, 12);
    EXPECT_EQ(machine().read_file(k.drive, k.dir + "VEZOVODA.DAT"), record_bytes(record));
    EXPECT_EQ(machine().read_file('A', "VEZOVODA.DAT"), record_bytes(reset(record)));
    expect_completion(out);
  }
}

const std::string kDataError = "   Error in opening vorla data file on drive specified";
const std::string kConfigError = "   Error in opening configuration file on drive specified";
const std::string kRetryLine = "         Press return to try again or Q to quit";

TEST_F(UpgradeTest, OpenErrorScreenEndsOnQ) {
  struct Case {
    const char* name;
    bool data_file;  // B holds VORLA.DAT (then the configuration is missing)
    std::string key;
    std::string line;
  };
  const Case cases[] = {
      {"data file, q", false, "q", kDataError},
      {"data file, Q", false, "Q", kDataError},
      {"configuration, q", true, "q", kConfigError},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fresh_machine();
    machine().mount('B');
    if (k.data_file) machine().put_file('B', "VORLA.DAT", data);
    const Outcome out = machine().run("y{Enter}y{Enter}b" + k.key);
    ASSERT_FALSE(out.keys_ran_out);
    EXPECT_EQ(out.exit_status, kExitNotInstalled);
    EXPECT_EQ(cells_text(out.screen, 13, 10, 9 + static_cast<int>(k.line.size())), k.line);
    EXPECT_EQ(cells_text(out.screen, 14, 10, 56), kRetryLine);
    // Nothing was written: the master keeps its record.
    EXPECT_EQ(machine().read_file('A', "VEZOVODA.DAT"), record_bytes(master));
  }
}

TEST_F(UpgradeTest, OpenErrorScreenGolden) {
  machine().mount('B');
  const Outcome out = machine().run("y{Enter}y{Enter}bq");
  EXPECT_TRUE(scenario::matches_golden(out, "open_error_vorla_data"));
}

TEST_F(UpgradeTest, RetryAfterAMissingDataFileAsksAgainAndMayInstallAnew) {
  machine().mount('B');
  machine().mount('C');
  // Enter retries: back to the existing-copy question, answered n this time.
  const Outcome out =
      machine().run("y{Enter}y{Enter}b{Enter}" + std::string("n{Enter}c{Enter}") + kColours);
  ASSERT_FALSE(out.keys_ran_out);
  EXPECT_EQ(out.exit_status, 0);
  // The data file was never read, so the master's is copied.
  expect_plain_copies('C', "");
  EXPECT_TRUE(machine().read_file('B', "VEZOVODA.DAT") == std::nullopt);
}

TEST_F(UpgradeTest, RetryAfterAMissingConfigurationOpensItAgain) {
  struct Case {
    const char* name;
    int failures;      // opens of B:\VEZOVODA.DAT that fail
    std::string keys;  // after b
    int opens;       // of the configuration, before any transfer
    bool installed;  // the upgrade ran to its end (one more open: the read-back)
  };
  const Case cases[] = {
      // Space and a function key retry as Enter does; the diskette is then found.
      {"found on the second try", 1, "{Enter}" + kColours, 2, true},
      {"found on the third try", 2, " {F1}" + kColours, 3, true},
      {"given up", 5, "{Enter}{Enter}q", 3, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fresh_machine();
    put_installed_copy('B', "");
    std::optional<OpenWatch> watch;
    const Outcome out = machine().run("y{Enter}y{Enter}b" + k.keys, [&](DosDisk& d) -> DosDisk& {
      return watch.emplace(d, std::map<std::string, int>{{"B:\\VEZOVODA.DAT", k.failures}});
    });
    ASSERT_FALSE(out.keys_ran_out);
    EXPECT_EQ(out.exit_status, k.installed ? kExitNormal : kExitNotInstalled);
    EXPECT_EQ(watch->opens["B:\\VEZOVODA.DAT"], k.opens + (k.installed ? 1 : 0));
    EXPECT_EQ(cells_text(out.screen, 12, 25, 55) == "File transfer is now completed.", k.installed);
    // The data file is read once: the retry goes straight to the configuration.
    EXPECT_EQ(watch->opens["B:\\VORLA.DAT"], 1);
    EXPECT_EQ(machine().read_file('B', "VORLA.DAT"), data);
  }
}

// Every fault: the exit status, the stop's message, and what the files hold.
TEST_F(InstallTest, FaultsEndWithTheirOwnExitStatus) {
  struct Case {
    const char* name;
    std::function<void(Machine&)> setup;
    std::string keys;
    int exit_status;
    std::string message;            // on the screen after the stop; "" for none
    std::optional<std::string> master_record;  // A:\VEZOVODA.DAT afterwards
    char dest;                      // the destination drive, left empty; 0 for none
  };
  const std::string installed_c = record_bytes(installed(master_fields(), "Y", 2, 4, 3, 12));
  const std::string untouched = record_bytes(master_fields());
  const std::string any_key = "x";  // for "Hit any key to return to system"
  const Case cases[] = {
      {"write-protected master",
       [](Machine& m) {
         m.mount('A', DriveKind::read_only);
         m.mount('C');
       },
       new_install("c{Enter}") + kColours + any_key, 70, "Permission denied", untouched, 'C'},
      {"no diskette in the destination", [](Machine& m) { m.mount('B', DriveKind::no_diskette); },
       new_install("b") + kColours + any_key, 71, "Disk not ready", installed_c, 'B'},
      {"destination folder missing", [](Machine& m) { m.mount('D'); },
       new_install("dnodir{Enter}") + kColours + any_key, 76, "Path not found", installed_c, 'D'},
      {"installed data file empty",
       [](Machine& m) {
         m.mount('B');
         m.put_file('B', "VORLA.DAT", "");
       },
       "y{Enter}y{Enter}b" + any_key, 62, "Input past end of file", untouched, 0},
      {"installed data file out of range",
       [](Machine& m) {
         m.mount('B');
         m.put_file('B', "VORLA.DAT", "H\r\n1,2,40000,4,5,6\r\n");
       },
       "y{Enter}y{Enter}b" + any_key, 6, "Overflow", untouched, 0},
      {"installed record cut short",
       [](Machine& m) {
         m.mount('B');
         m.put_file('B', "VORLA.DAT", "H\r\n");
         m.put_file('B', "VEZOVODA.DAT", "C\r\nY\r\n0\r\n");
       },
       "y{Enter}y{Enter}b" + any_key, 62, "Input past end of file", untouched, 0},
      {"break in the directory entry", [](Machine& m) { m.mount('C'); },
       "y{Enter}y{Enter}cap{Ctrl+C}" + any_key, 130, "ap*Break*", untouched, 'C'},
      {"break in a colour entry", [](Machine& m) { m.mount('C'); },
       new_install("c{Enter}") + "1{Ctrl+C}" + any_key, 130, "1*Break*", untouched, 'C'},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fresh_machine(k.setup);
    const Outcome out = machine().run(k.keys);
    ASSERT_FALSE(out.keys_ran_out);
    EXPECT_EQ(out.exit_status, k.exit_status);
    bool shown = false;
    for (int row = 1; row <= kScreenRows; ++row) {
      shown = shown || cells_text(out.screen, row, 1, 80).find(k.message) != std::string::npos;
    }
    EXPECT_TRUE(shown) << k.message;
    EXPECT_EQ(machine().read_file('A', "VEZOVODA.DAT"), k.master_record);
    expect_master_files_kept();
    // Nothing reached the destination: no file, and no file left half-written.
    if (k.dest != 0) {
      EXPECT_TRUE(std::filesystem::is_empty(machine().folder(k.dest))) << k.dest;
    }
  }
}

TEST_F(InstallTest, MissingDestinationFolderGolden) {
  machine().mount('D');
  const Outcome out = machine().run(new_install("dnodir{Enter}") + kColours + "x");
  EXPECT_EQ(out.exit_status, 76);
  EXPECT_TRUE(scenario::matches_golden(out, "destination_folder_missing"));
}

// A disk that really fills up: the program file does not fit, the rest does.
TEST_F(InstallTest, FullDestinationFailsOneCopyAndTriesTheNext) {
  machine().mount('C');
  const std::string big(64 * 1024, 'V');
  machine().put_file('A', "VORLA.EXE", big, 1'000'000'100);
  Outcome out;
  {
    files_test::FileSizeLimit limit(16 * 1024);
    out = machine().run(new_install("c{Enter}") + kColours);
  }
  ASSERT_FALSE(out.keys_ran_out);
  EXPECT_EQ(out.exit_status, kExitCopyFailed);
  EXPECT_EQ(machine().read_file('C', "VORLA.EXE"), std::nullopt) << "no half-written file";
  expect_plain_copies('C', "", {"PURNO.DAT", "VORLA.DAT"});
  const ConfigRecord record = installed(master, "Y", 2, 4, 3, 12);
  EXPECT_EQ(machine().read_file('C', "VEZOVODA.DAT"), record_bytes(record));
  EXPECT_EQ(machine().read_file('A', "VEZOVODA.DAT"), record_bytes(reset(record)));
  expect_completion(out);
}

}  // namespace
