// The transfer stage on host folders: the copy list and its report rows, the
// two records, where the reset record lands, and every fault of the stage.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/drives/host_disk.h"
#include "platform/forwarding_disk.h"
#include "runtime/run_time_error.h"
#include "setup/copy_list.h"
#include "setup/dialogue.h"
#include "setup/stages.h"
#include "support/scratch_folder.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;
using test_support::error_of;
using files_test::ScratchFolder;

// A disk in front of another whose creates of the named files get no room:
// every write to them is short, as on a full destination disk.
class FullFor final : public ForwardingDisk {
 public:
  FullFor(DosDisk& inner, std::set<std::string> names) : ForwardingDisk(inner), names_(std::move(names)) {}
  DosResult create(std::string_view n, DosHandle& h) override {
    DosResult e = inner_.create(n, h);
    if (e.ok() && names_.count(std::string(n))) full_.insert(h);
    return e;
  }
  DosResult write(DosHandle h, std::span<const std::uint8_t> b, std::size_t& c) override {
    if (full_.count(h)) {
      c = 0;
      return DosError::none;
    }
    return inner_.write(h, b, c);
  }
  // Bytes moved inside the disk would pass the short writes by.
  DosResult copy_range(DosHandle, DosHandle, std::uint64_t, std::uint64_t& count) override {
    count = 0;
    return DosError::invalid_function;
  }
  DosResult close(DosHandle h) override {
    full_.erase(h);
    return inner_.close(h);
  }
  void discard(DosHandle h) override {
    full_.erase(h);
    inner_.discard(h);
  }

 private:
  std::set<std::string> names_;
  std::set<DosHandle> full_;
};

const std::string kExe = "placeholder program\r\n";
const std::string kPurno = "purno\r\n";
const std::string kData = "MASTER DATA\r\n1,2,3,4,5,6\r\n";
const std::string kMasterRecord = "N\r\nN\r\n9\r\n-5\r\n1\r\n2\r\n3\r\n4\r\nCarried text\r\n";
const std::string kInstalledData = "INSTALLED\r\n7,7,7,7,7,7\r\n";

// Dates far apart, so a copy that took the time of the copying shows.
const auto kMasterTime = fs::file_time_type(std::chrono::nanoseconds(1'000'000'000'123'456'700));
const auto kInstalledTime = fs::file_time_type(std::chrono::nanoseconds(1'100'000'000'000'000'000));

// How the drives are mounted for one run.
struct Mounts {
  bool a_read_only = false;    // a write-protected master copy
  bool b_empty = false;        // drive B without a diskette
  char current = 'A';          // the current drive
  std::set<std::string> full;  // files created with no room on their disk
};
Mounts read_only_master() { Mounts m; m.a_read_only = true; return m; }
Mounts empty_drive_b() { Mounts m; m.b_empty = true; return m; }
Mounts current_drive(char drive) { Mounts m; m.current = drive; return m; }
Mounts full_for(const std::string& name) { Mounts m; m.full = {name}; return m; }

// The record a file holds, line by line.
std::string record(const std::vector<std::string>& fields) {
  std::string bytes;
  for (const std::string& f : fields) bytes += f + "\r\n";
  return bytes;
}

// Drives A (the master copy), B, C and D as scratch folders, a disk in front
// of them, and the state that colour selection leaves for a new installation
// on C with the colours 2, 4, 3, 12.
struct TransferTest : ::testing::Test {
  struct Drives {
    ScratchFolder a, b, c, d;
  };
  std::unique_ptr<Drives> drives;
  ScratchFolder& a() { return drives->a; }
  ScratchFolder& b() { return drives->b; }
  ScratchFolder& c() { return drives->c; }
  ScratchFolder& d() { return drives->d; }

  // Fresh drives: the master copy on A, B, C and D empty.
  void fresh_drives() {
    drives = std::make_unique<Drives>();
    for (const auto& [name, bytes] : {std::pair{"VORLA.EXE", kExe}, {"VEZOVODA.DAT", kMasterRecord},
                                      {"PURNO.DAT", kPurno}, {"VORLA.DAT", kData}}) {
      a().put(name, bytes);
      fs::last_write_time(a().path() / name, kMasterTime);
    }
  }

  void SetUp() override {
    fresh_drives();
    s.display_type = 1;
    apply_default_scheme(s);
    s.blank_line = Text(68, ' ');
    s.record.monitor_answer = "Y";
    s.record.fg_color = 2;
    s.record.bg_color = 4;
    s.record.border_color = 3;
    s.record.accent_color = 12;
    s.record.state_letter = "N";
    s.record.reset_number = 9;
    s.record.carried_number = -5;
    s.record.carried_text = "Carried text";
    locate("C", "C:\\");
  }

  void locate(const Text& drive, const Text& path) {
    s.target_drive = drive;
    s.install_path = path;
    s.target_path = path;
  }

  // Mounts the drives as m says and runs f with a Runtime on them; returns
  // the error f raised, or 0.
  template <typename F>
  int run(const Mounts& m, F&& f) {
    HostDisk host{{DriveMount{'A', a().str(), m.a_read_only},
                   DriveMount{'B', b().str(), false, m.b_empty}, DriveMount{'C', c().str()},
                   DriveMount{'D', d().str()}},
                  m.current};
    FullFor disk{host, m.full};
    test_support::TestRuntime runtime{&disk};
    const int error = error_of([&] { f(runtime.rt); });
    screen = runtime.rt.console.grid;
    colors = runtime.rt.console.state;
    return error;
  }
  int transfer(const Mounts& m = {}) {
    return run(m, [&](Runtime& rt) { next = transfer_and_complete(s, rt); });
  }

  // The codes of cells column.. of a row, as many as want has.
  std::string row_text(int row, int column, std::size_t length) const {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
      text += static_cast<char>(screen.at(row, column + static_cast<int>(i)).code);
    }
    return text;
  }
  bool row_blank(int row) const {
    for (int col = 1; col <= kScreenColumns; ++col) {
      if (screen.at(row, col).code != ' ') return false;
    }
    return true;
  }
  void expect_copied_from_master(ScratchFolder& where, const std::string& dir,
                                 const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(where.has(dir + name));
      EXPECT_EQ(where.get(dir + name), a().get(name));
      EXPECT_EQ(fs::last_write_time(where.path() / (dir + name)), kMasterTime);
    }
  }

  SetupState s;
  Stage next = Stage::ask_display_type;
  CellGrid screen;
  ConsoleState colors;
};

const std::string kCopied = " copied correctly.";
const std::string kFailed = " failed to copy correctly";

// A report row: the source name, its NUL in a cell of its own, the verdict.
std::string report(const std::string& source, bool ok) {
  return source + '\0' + (ok ? kCopied : kFailed);
}

TEST_F(TransferTest, CopyListReportsOneRowPerFileFromRow13) {
  struct Case {
    const char* name;
    std::int16_t data_loaded;
    Text target_path;
    bool purno_missing;
    std::string full;  // the file created with no room, if any
    std::vector<std::string> rows;  // rows 13.. from column 25; a blank row after them
    int failed;
  };
  const Case cases[] = {
      {"new installation", 0, "C:\\", false, "",
       {report("A:vorla.exe", true), report("A:vezovoda.dat", true), report("A:purno.dat", true),
        report("A:vorla.dat", true)}, 0},
      {"upgrade keeps the data file", 1, "C:\\", false, "",
       {report("A:vorla.exe", true), report("A:vezovoda.dat", true), report("A:purno.dat", true)}, 0},
      {"missing source", 0, "C:\\", true, "",
       {report("A:vorla.exe", true), report("A:vezovoda.dat", true), report("A:purno.dat", false),
        report("A:vorla.dat", true)}, 1},
      {"full destination", 0, "C:\\", false, "C:\\VORLA.EXE",
       {report("A:vorla.exe", false), report("A:vezovoda.dat", true), report("A:purno.dat", true),
        report("A:vorla.dat", true)}, 1},
      {"missing destination folder", 0, "C:\\NODIR\\", false, "",
       {report("A:vorla.exe", false), report("A:vezovoda.dat", false), report("A:purno.dat", false),
        report("A:vorla.dat", false)}, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fresh_drives();
    if (k.purno_missing) fs::remove(a().path() / "PURNO.DAT");
    s.data.loaded = k.data_loaded;
    s.target_path = k.target_path;
    s.failed_copies.clear();
    ASSERT_EQ(run(full_for(k.full), [&](Runtime& rt) { copy_application_files(s, rt); }), 0);
    EXPECT_EQ(row_text(12, 25, 27), "Copying files to new drive.");
    for (std::size_t i = 0; i < k.rows.size(); ++i) {
      EXPECT_EQ(row_text(13 + static_cast<int>(i), 25, k.rows[i].size()), k.rows[i]) << "row " << 13 + i;
    }
    EXPECT_TRUE(row_blank(13 + static_cast<int>(k.rows.size())));
    EXPECT_EQ(s.failed_copies.size(), static_cast<std::size_t>(k.failed));
    // A failed copy leaves no file behind.
    EXPECT_EQ(c().has("VORLA.EXE"), k.rows[0].ends_with(kCopied));
  }
}

TEST_F(TransferTest, NewInstallationFromDriveACopiesAndResetsTheMaster) {
  ASSERT_EQ(transfer(), 0);
  EXPECT_EQ(next, Stage::end_program);
  expect_copied_from_master(c(), "", {"VORLA.EXE", "PURNO.DAT", "VORLA.DAT"});
  EXPECT_EQ(c().get("VEZOVODA.DAT"), record({"C", "Y", "0", "-5", "2", "4", "3", "12", "Carried text"}));
  EXPECT_EQ(a().get("VEZOVODA.DAT"), record({"N", "N", "0", "-5", "7", "0", "0", "15", "Carried text"}));
  EXPECT_TRUE(s.failed_copies.empty());

  // The completion message, in the colours the framed screen leaves.
  EXPECT_EQ(row_text(12, 22, 34), "   File transfer is now completed.");
  EXPECT_EQ(row_text(13, 22, 34), "    Go to the drive and directory ");
  EXPECT_EQ(row_text(14, 22, 35), "  that you assigned and enter VORLA");
  EXPECT_TRUE(row_blank(15));
  EXPECT_TRUE(row_blank(11));
  // The chosen background 4; the record fields now hold the reset colours.
  const std::uint8_t attribute = static_cast<std::uint8_t>(4 << 4 | s.frame_exit_color);
  EXPECT_EQ(screen.at(12, 25).attribute, attribute);
  EXPECT_EQ(screen.at(1, 1).attribute, attribute) << "the clear fills the screen with bg_color";
  EXPECT_EQ(colors.border, 3);
}

TEST_F(TransferTest, NewInstallationOnDriveACopiesNothing) {
  locate("A", "A:\\");
  ASSERT_EQ(transfer(), 0);
  EXPECT_EQ(a().get("VEZOVODA.DAT"), record({"C", "Y", "0", "-5", "2", "4", "3", "12", "Carried text"}));
  EXPECT_EQ(a().entries(), (std::vector<std::string>{"PURNO.DAT", "VEZOVODA.DAT", "VORLA.DAT", "VORLA.EXE"}));
  EXPECT_EQ(a().get("VORLA.EXE"), kExe);
  EXPECT_TRUE(c().entries().empty());
  EXPECT_EQ(row_text(12, 22, 34), "   File transfer is now completed.");
  // No frame was drawn after the clear: the message is in the chosen colours.
  EXPECT_EQ(screen.at(12, 25).attribute, 4 << 4 | 2);
  EXPECT_EQ(screen.at(25, 80).attribute, 4 << 4 | 2);
}

TEST_F(TransferTest, MonochromeWritesTheFixedColoursAndNoColourFlag) {
  s.display_type = 2;
  apply_default_scheme(s);
  s.record.monitor_answer = "N";
  s.record.fg_color = 7;
  s.record.bg_color = 0;
  s.record.border_color = 0;
  s.record.accent_color = 15;
  locate("B", "B:\\");
  ASSERT_EQ(transfer(), 0);
  expect_copied_from_master(b(), "", {"VORLA.EXE", "PURNO.DAT", "VORLA.DAT"});
  EXPECT_EQ(b().get("VEZOVODA.DAT"), record({"C", "N", "0", "-5", "7", "0", "0", "15", "Carried text"}));
  EXPECT_EQ(a().get("VEZOVODA.DAT"), record({"N", "N", "0", "-5", "7", "0", "0", "15", "Carried text"}));
}

TEST_F(TransferTest, ResetRecordLandsOnTheCurrentDrive) {
  d().make_folder("GAMES");
  locate("D", "D:\\GAMES\\");
  c().put("VEZOVODA.DAT", "an older file of that name\r\n");
  ASSERT_EQ(transfer(current_drive('C')), 0);
  const std::string installed = record({"C", "Y", "0", "-5", "2", "4", "3", "12", "Carried text"});
  expect_copied_from_master(d(), "GAMES/", {"VORLA.EXE", "PURNO.DAT", "VORLA.DAT"});
  EXPECT_EQ(d().get("GAMES/VEZOVODA.DAT"), installed);
  EXPECT_EQ(a().get("VEZOVODA.DAT"), installed) << "the master keeps the installed copy's record";
  EXPECT_EQ(c().get("VEZOVODA.DAT"), record({"N", "N", "0", "-5", "7", "0", "0", "15", "Carried text"}));
}

TEST_F(TransferTest, UpgradeLeavesTheInstalledDataFileAlone) {
  c().make_folder("APP");
  c().put("APP/VORLA.DAT", kInstalledData);
  fs::last_write_time(c().path() / "APP/VORLA.DAT", kInstalledTime);
  s.data.loaded = 1;
  locate("", "C:\\APP\\");
  ASSERT_EQ(transfer(), 0);
  expect_copied_from_master(c(), "APP/", {"VORLA.EXE", "PURNO.DAT"});
  EXPECT_EQ(c().get("APP/VORLA.DAT"), kInstalledData);
  EXPECT_EQ(fs::last_write_time(c().path() / "APP/VORLA.DAT"), kInstalledTime);
  EXPECT_EQ(c().get("APP/VEZOVODA.DAT"), record({"C", "Y", "0", "-5", "2", "4", "3", "12", "Carried text"}));
}

TEST_F(TransferTest, FaultsStopTheStageWhereTheyHappen) {
  struct Case {
    const char* name;
    Mounts mounts;
    Text drive, path;
    int error;
    std::string master_record;  // A:\VEZOVODA.DAT afterwards
    bool completed;
  };
  const std::string installed = record({"C", "Y", "0", "-5", "2", "4", "3", "12", "Carried text"});
  const std::string reset = record({"N", "N", "0", "-5", "7", "0", "0", "15", "Carried text"});
  const Case cases[] = {
      // The first write is the master's record: nothing is copied.
      {"write-protected master", read_only_master(), "C", "C:\\", 70, kMasterRecord, false},
      // The master's record is written, then the first copy finds no diskette.
      {"no diskette in the destination", empty_drive_b(), "B", "B:\\", 71, installed, false},
      // Every copy fails, then the read-back cannot find the folder.
      {"missing destination folder", Mounts{}, "C", "C:\\NODIR\\", 76, installed, false},
      // A drive letter that names no drive: every copy fails, then the read-back.
      {"destination drive that does not exist", Mounts{}, "E", "E:\\", 68, installed, false},
      // The installed record's copy found no room: the read-back finds no file.
      {"full destination for the record", full_for("C:\\VEZOVODA.DAT"), "C", "C:\\", 53, installed,
       false},
      // A full disk for the program file alone: the rest is installed.
      {"full destination for the program", full_for("C:\\VORLA.EXE"), "C", "C:\\", 0, reset, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fresh_drives();
    locate(k.drive, k.path);
    s.failed_copies.clear();
    next = Stage::ask_display_type;
    EXPECT_EQ(transfer(k.mounts), k.error);
    EXPECT_EQ(a().get("VEZOVODA.DAT"), k.master_record);
    EXPECT_EQ(next == Stage::end_program, k.completed);
    EXPECT_EQ(row_text(12, 22, 34) == "   File transfer is now completed.", k.completed);
    if (k.error == 70) {
      EXPECT_TRUE(c().entries().empty()) << "nothing copied";
    }
  }
}

}  // namespace
