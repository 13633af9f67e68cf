// A copy's two roads: the host disk moving the bytes itself (a clone, an
// in-kernel copy) and the read and write loop through every disk in front.
// Each success and failure ends the same on both: result, report row, the
// log's lines, the files. Run on scratch folders, across two file systems,
// and on tmpfs, ext4, btrfs and xfs where the test can mount them (root).

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/disk_chain.h"
#include "files/copy_file.h"
#include "host/drives/host_disk.h"
#include "host/log/install_log.h"
#include "platform/ending_signal.h"
#include "runtime/run_time_error.h"
#include "support/faulty_disk.h"
#include "support/file_size_limit.h"
#include "support/log_reader.h"
#include "support/mounted_file_system.h"
#include "support/scratch_folder.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;
using files_test::DiskService;
using files_test::FaultyDisk;
using files_test::MountedFileSystem;
using files_test::ScratchFolder;

constexpr std::size_t kSourceSize = 1 << 20;
constexpr std::uint64_t kPiece = 64 * 1024;  // the disk's pieces: 16 for the source
constexpr int kReportRow = 10;

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
  return s;
}

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// How one copy ended, as the user and the log see it.
struct Outcome {
  int stopped = 0;                     // the run-time error or signal that stopped it; 0 when it returned
  std::int16_t result = 0;
  std::string report;                  // the report row
  std::vector<std::string> opens;      // the log's open lines
  std::vector<std::string> refusals;   // error and reason of each refused call the log names
  std::string copy_line;               // the log's copy line, less its byte count and milliseconds
  std::vector<std::string> c_entries;  // what drive C's folder holds afterwards
  std::string c_vorla;                 // and its VORLA.EXE
  bool c_time_is_a_time = false;       // C's VORLA.EXE has the date and time of A's
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "stopped=" << o.stopped << " result=" << o.result << " report=[" << o.report << "]\n";
  for (const std::string& l : o.opens) out << "  " << l << "\n";
  for (const std::string& l : o.refusals) out << "  refused " << l << "\n";
  out << "  " << o.copy_line << "\n  C:";
  for (const std::string& e : o.c_entries) out << " " << e;
  return out << " VORLA.EXE of " << o.c_vorla.size() << " bytes" << (o.c_time_is_a_time ? ", A's time" : "");
}

// A line as "event k=v ..." without the fields that differ by road alone.
std::string line_text(const log_test::LogLine& l) {
  std::string text = l.event;
  for (const auto& [k, v] : l.fields) {
    if (k != "bytes" && k != "ms") text += " " + k + "=" + v;
  }
  return text;
}

// The folders of drives A and C, and what the test arranges around a copy.
struct Drives {
  fs::path a;
  fs::path c;
};

// What a case does: its source, and what happens at the copy's second step.
struct Case {
  const char* what;
  std::function<void(const Drives&)> arrange;
  std::function<void(const Drives&)> at_second_step;
  std::size_t file_size_limit = 0;  // a destination that takes no more bytes; 0 for none
};

// The copy on one road: the disk moving the bytes or the loop; named, the
// host disk collects the bytes in named temporary files, as on a drive
// that cannot make unnamed ones.
Outcome copy_on(const Drives& drives, const Case& k, bool disk_moves, bool named, int& pieces) {
  fs::remove_all(drives.a);
  fs::remove_all(drives.c);
  fs::create_directories(drives.a);
  fs::create_directories(drives.c);
  std::ofstream(drives.a / "VORLA.EXE", std::ios::binary) << pattern(kSourceSize);
  std::ofstream(drives.c / "VORLA.EXE", std::ios::binary) << "old contents";
  // The master and the old target each have a time of their own, to the nanosecond.
  fs::last_write_time(drives.a / "VORLA.EXE", fs::file_time_type(std::chrono::nanoseconds(1'400'000'000'123'456'789)));
  fs::last_write_time(drives.c / "VORLA.EXE", fs::file_time_type(std::chrono::nanoseconds(1'300'000'000'000'000'001)));
  if (k.arrange) k.arrange(drives);

  ScratchFolder log_folder;
  std::string error;
  std::unique_ptr<InstallLog> log = InstallLog::open((log_folder.path() / "copy.log").string(), error);
  HostDisk host({DriveMount{'A', drives.a.string()}, DriveMount{'C', drives.c.string()}}, 'A');
  if (named) host.use_named_temporaries();
  FaultyDisk road(host);
  if (disk_moves) road.pass_copy_range(kPiece);
  // The second step: the second piece, or the second block where the
  // bytes go through the loop (also after the disk refused its road).
  bool stepped = false;
  road.before_call = [&](DiskService service, int n) {
    const bool second = (service == DiskService::copy_range || service == DiskService::read) && n == 2;
    if (second && !stepped && k.at_second_step) k.at_second_step(drives);
    stepped = stepped || second;
  };
  Outcome out;
  {
    DiskChain chain(road, log.get());
    test_support::TestRuntime t(&chain.disk(), log.get());
    chain.show_before_calls(t.rt.console);
    const Text source = Text("A:VORLA.EXE") + '\0';
    const Text dest = Text("C:\\VORLA.EXE") + '\0';
    std::int16_t result = 0;
    set_cursor(t.rt.console, kReportRow, 1);
    std::optional<files_test::FileSizeLimit> limit;
    if (k.file_size_limit != 0) limit.emplace(k.file_size_limit);
    try {
      copy_and_report(source, dest, result, t.rt);
    } catch (const RunTimeError& e) {
      out.stopped = e.number;
    } catch (const EndingSignal& e) {
      out.stopped = e.number;
    }
    limit.reset();
    forget_ending_signal();
    out.result = result;
    out.report = t.row(kReportRow);
  }
  log.reset();
  pieces = road.calls(DiskService::copy_range);

  const std::vector<log_test::LogLine> lines = log_test::read_log(file_text(log_folder.path() / "copy.log"), error);
  EXPECT_EQ(error, "");
  for (const log_test::LogLine& l : lines) {
    if (l.event == "open") out.opens.push_back(line_text(l));
    if (l.event == "copy") out.copy_line = line_text(l);
    if (l.event != "copy" && l.get("error")) out.refusals.push_back(*l.get("error") + " " + l.get("reason").value_or(""));
  }
  out.c_entries = entries(drives.c);
  out.c_vorla = file_text(drives.c / "VORLA.EXE");
  std::error_code no_source;
  out.c_time_is_a_time = fs::last_write_time(drives.c / "VORLA.EXE") == fs::last_write_time(drives.a / "VORLA.EXE", no_source);
  return out;
}

void set_time(const fs::path& p, std::int64_t seconds) {
  fs::last_write_time(p, fs::file_time_type(std::chrono::seconds(seconds)));
}

// What the loop's road must give for each case, whatever the place.
struct Want {
  int stopped;
  std::int16_t result;
  bool copied;               // C's VORLA.EXE is the source's bytes, else its old contents
  std::string refusal;       // a part of the one refusal logged, or "" for none
  std::string copy_reason;   // a part of the copy line's reason, or "" for none
};

struct Place {
  std::string name;
  Drives drives;
  bool one_file_system = true;  // A and C on one: the disk can move the bytes itself
};

struct Row {
  Case k;
  Want want;
};

// Every case, with what the loop's road gives for it.
std::vector<Row> copy_cases() {
  std::vector<Row> rows = {
      {{"copied", nullptr, nullptr}, {0, 0, true, "", ""}},
      {{"a full destination", nullptr, nullptr, 200 * 1024}, {0, -1, false, "disk_full write ", ""}},
      {{"a missing source", [](const Drives& d) { fs::remove(d.a / "VORLA.EXE"); }, nullptr},
       {0, 2, false, "file_not_found", ""}},
      {{"a source that is a folder",
        [](const Drives& d) {
          fs::remove(d.a / "VORLA.EXE");
          fs::create_directory(d.a / "VORLA.EXE");
        },
        nullptr},
       {0, 5, false, "access_denied", ""}},
      {{"a source that shrinks while copied", nullptr,
        [](const Drives& d) { fs::resize_file(d.a / "VORLA.EXE", 1000); }},
       {0, -1, false, "", "changed size while it was copied"}},
      {{"a source whose time changes while copied", nullptr,
        [](const Drives& d) { set_time(d.a / "VORLA.EXE", 1'500'000'000); }},
       {0, -1, false, "", "date and time changed"}},
      {{"an ending signal between pieces", nullptr, [](const Drives&) { note_ending_signal(SIGTERM); }},
       {SIGTERM, 0, false, "", ""}},
  };
  // Root reads whatever the permissions say.
  if (::geteuid() != 0) {
    rows.push_back({{"an unreadable source", [](const Drives& d) { fs::permissions(d.a / "VORLA.EXE", fs::perms::none); },
                     nullptr},
                    {0, 5, false, "access_denied open ", ""}});
  }
  return rows;
}

void check_place(const Place& place) {
  const std::string source = pattern(kSourceSize);
  for (const Row& row : copy_cases()) {
    SCOPED_TRACE(place.name + ": " + row.k.what);
    int loop_pieces = 0;
    int disk_pieces = 0;
    int named_pieces = 0;
    const Outcome loop = copy_on(place.drives, row.k, false, false, loop_pieces);
    const Outcome disk = copy_on(place.drives, row.k, true, false, disk_pieces);
    EXPECT_EQ(disk, loop) << "the disk's road, then the loop's";
    const Outcome named = copy_on(place.drives, row.k, true, true, named_pieces);
    EXPECT_EQ(named, loop) << "the disk's road into a named temporary file, then the loop's";
    EXPECT_EQ(loop.c_time_is_a_time, row.want.copied) << "a copy keeps the date and time";

    EXPECT_EQ(loop.stopped, row.want.stopped);
    if (row.want.stopped == 0) {
      EXPECT_EQ(loop.result, row.want.result);
      EXPECT_EQ(loop.report.substr(24), std::string("A:VORLA.EXE") + '\0' +
                                            (row.want.result == 0 ? " copied correctly." : " failed to copy correctly"));
    }
    EXPECT_EQ(loop.c_entries, std::vector<std::string>{"VORLA.EXE"}) << "nothing beside the target";
    EXPECT_TRUE(loop.c_vorla == (row.want.copied ? source : std::string("old contents")))
        << loop.c_vorla.size() << " bytes";
    if (row.want.refusal.empty()) {
      EXPECT_EQ(loop.refusals, std::vector<std::string>{});
    } else {
      ASSERT_EQ(loop.refusals.size(), 1u) << loop;
      EXPECT_NE(loop.refusals[0].find(row.want.refusal), std::string::npos) << loop.refusals[0];
    }
    if (!row.want.copy_reason.empty()) {
      EXPECT_NE(loop.copy_line.find(" reason=" ), std::string::npos) << loop.copy_line;
      EXPECT_NE(loop.copy_line.find(row.want.copy_reason), std::string::npos) << loop.copy_line;
    }
    if (row.want.result == 0 && row.want.stopped == 0) {
      // The disk took its road where it could, and left it at once where it could not.
      if (place.one_file_system) {
        EXPECT_GE(disk_pieces, 16) << "moved by the disk in pieces of " << kPiece;
      } else {
        EXPECT_EQ(disk_pieces, 1) << "refused once as not done here, then the loop";
      }
    }
  }
}

TEST(CopyRoads, OnScratchFolders) {
  ScratchFolder root;
  check_place({"scratch folders", {root.path() / "A", root.path() / "C"}});
}

// The host refuses to move bytes between two file systems (EXDEV): the
// copy goes through the loop and ends as it always did.
TEST(CopyRoads, ADestinationOnAnotherFileSystem) {
  ScratchFolder scratch;
  MountedFileSystem other("tmpfs", 64);
  fs::path a_parent;
  if (other.mounted()) {
    a_parent = other.path();
  } else {
    struct stat shm {};
    struct stat tmp {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(scratch.str().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev) {
      GTEST_SKIP() << other.why_not() << ", and no /dev/shm on another file system than " << scratch.str();
    }
    a_parent = "/dev/shm";
  }
  ScratchFolder a_side(a_parent);
  check_place({"across file systems", {a_side.path() / "A", scratch.path() / "C"}, false});
}

class CopyRoadsOn : public ::testing::TestWithParam<const char*> {};

TEST_P(CopyRoadsOn, AFileSystemOfItsOwn) {
  // xfs needs 300 MiB at least; the image is sparse.
  MountedFileSystem mounted(GetParam(), 320);
  if (!mounted.mounted()) GTEST_SKIP() << mounted.why_not();
  check_place({mounted.type(), {mounted.path() / "A", mounted.path() / "C"}});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, CopyRoadsOn, ::testing::Values("tmpfs", "ext4", "btrfs", "xfs"),
                         [](const auto& param_info) { return std::string(param_info.param); });

// Fills the file system under root with one file until less room is left
// than the master needs, but enough for a new file's entry (xfs needs some
// for an inode).
void fill_up(const fs::path& root) {
  const std::string path = (root / "FILLER").string();
  ::unlink(path.c_str());
  const std::vector<char> zeros(1 << 20, 0);
  // Again after each close: a file system may give back room it held
  // ahead for the file (xfs) once it is closed.
  for (int pass = 0; pass < 3; ++pass) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    for (std::size_t chunk = zeros.size(); chunk >= kSourceSize / 4; chunk /= 4) {
      while (::write(fd, zeros.data(), chunk) == static_cast<ssize_t>(chunk)) {
      }
    }
    ::fsync(fd);
    ::close(fd);
  }
}

class CopyRoadsCloning : public ::testing::TestWithParam<const char*> {};

// The one place the roads part: a clone shares the master's blocks, so on
// a full copy-on-write file system it succeeds where the loop's bytes find
// no room. That is right: the file is whole and on the disk.
TEST_P(CopyRoadsCloning, AFullFileSystemStillTakesAClone) {
  MountedFileSystem mounted(GetParam(), 320);
  if (!mounted.mounted()) GTEST_SKIP() << mounted.why_not();
  const Drives drives{mounted.path() / "A", mounted.path() / "C"};
  const Case full{"a full file system", [&](const Drives&) { fill_up(mounted.path()); }, nullptr};
  int pieces = 0;
  const Outcome loop = copy_on(drives, full, false, false, pieces);
  EXPECT_EQ(loop.result, -1) << loop;
  EXPECT_TRUE(loop.c_vorla == "old contents") << loop.c_vorla.size() << " bytes";
  ASSERT_EQ(loop.refusals.size(), 1u) << loop;
  EXPECT_NE(loop.refusals[0].find("disk_full"), std::string::npos) << loop.refusals[0];
  fs::remove(mounted.path() / "FILLER");  // room again for the next run's master and old target
  const Outcome disk = copy_on(drives, full, true, false, pieces);
  EXPECT_EQ(disk.result, 0) << disk;
  EXPECT_TRUE(disk.c_vorla == pattern(kSourceSize)) << disk.c_vorla.size() << " bytes";
  EXPECT_TRUE(disk.c_time_is_a_time);
  EXPECT_EQ(disk.c_entries, std::vector<std::string>{"VORLA.EXE"});
}

INSTANTIATE_TEST_SUITE_P(CopyOnWrite, CopyRoadsCloning, ::testing::Values("btrfs", "xfs"),
                         [](const auto& param_info) { return std::string(param_info.param); });

}  // namespace
