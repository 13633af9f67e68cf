/*
 * Puts a dry-run disk in front of real scratch folders and checks that what is written through it
 * can be read back and is listed in its plan, while the folders stay as they were. The tests drive
 * it with write_file, copy and read_all, then compare the plan with the expected changes and the
 * folders with an earlier listing or with emptiness. A counting disk between the two layers shows
 * whether a copy moved bytes or only remembered its source. Creates that must fail and a full file
 * system are covered too; the latter needs a small mount and is skipped without one.
 */
#include "host/drives/dry_run_disk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/drives/host_disk.h"
#include "platform/forwarding_disk.h"
#include "support/mounted_file_system.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using files_test::ScratchFolder;

// Counts the bytes read and written through it, to show what a copy moved.
struct CountingDisk : ForwardingDisk {
  using ForwardingDisk::ForwardingDisk;
  // Only bytes that pass through read() and write() are counted. A copy_range() goes to the inner
  // disk by the inherited forwarding and leaves both totals alone.
  std::uint64_t read_bytes = 0;
  std::uint64_t written_bytes = 0;
  DosResult read(DosHandle h, std::span<std::uint8_t> buffer, std::size_t& count) override {
    // The inner call comes first because count is its out-parameter. The total grows by what was
    // really moved, not by the size of the buffer.
    DosResult r = inner_.read(h, buffer, count);
    read_bytes += count;
    return r;
  }
  DosResult write(DosHandle h, std::span<const std::uint8_t> bytes, std::size_t& count) override {
    DosResult r = inner_.write(h, bytes, count);
    written_bytes += count;
    return r;
  }
};

// Every entry under root with its bytes and time: what "nothing changed" compares.
std::vector<std::string> tree(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // The time goes in as raw clock ticks, so a file rewritten with the same bytes still makes a
    // different line.
    std::string line = e.path().string() + " " +
                       std::to_string(e.last_write_time().time_since_epoch().count());
    // A folder has no bytes to add; its path and time alone stand for it.
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      line += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    out.push_back(line);
  }
  // Directory iteration has no fixed order, so two listings of the same tree compare equal only
  // once sorted.
  std::sort(out.begin(), out.end());
  return out;
}

std::string read_all(DosDisk& disk, std::string_view name) {
  DosHandle h = -1;
  if (!disk.open_read(name, h).ok()) return "<none>";
  std::string text;
  std::array<std::uint8_t, 7> block{};  // small reads cross the pieces
  // got starts at 1 only to enter the loop; a read of 0 bytes is the end. With full reads, the 8
  // bytes of "second\r\n" come as 7, then 1, then 0.
  for (std::size_t got = 1; got != 0;) {
    EXPECT_TRUE(disk.read(h, block, got).ok());
    text.append(reinterpret_cast<const char*>(block.data()), got);
  }
  disk.close(h);
  return text;
}

// Makes a single write and does not retry, so a short write still returns the result of close(). A
// caller that cares about a full disk has to look at took.
DosResult write_file(DosDisk& disk, std::string_view name, const std::string& bytes, std::size_t* took = nullptr) {
  DosHandle h = -1;
  if (DosResult r = disk.create(name, h); !r.ok()) return r;
  std::size_t count = 0;
  DosResult r = disk.write(h, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), count);
  // Stored before the error check, so the caller learns the count even when the write fails.
  if (took != nullptr) *took = count;
  if (!r.ok()) return r;
  return disk.close(h);
}

// A copy as the copy routine makes it: moved by the disk where it can.
DosResult copy(DosDisk& disk, std::string_view from, std::string_view to, const DosFileTime& time) {
  DosHandle in = -1;
  DosHandle out = -1;
  if (DosResult r = disk.open_read(from, in); !r.ok()) return r;
  if (DosResult r = disk.create(to, out); !r.ok()) {
    disk.close(in);
    return r;
  }
  // moved starts at 1 to enter the loop, and a range of 0 bytes ends it. At no more than 1 MiB a
  // call, the 3 MiB + 3 bytes of VORLA.EXE need at least four moving calls and one that moves
  // nothing.
  for (std::uint64_t moved = 1; moved != 0;) {
    if (DosResult r = disk.copy_range(in, out, 1 << 20, moved); !r.ok()) {
      // The half-made target is discarded, not closed: closing is how a finished file is kept, and
      // the full-disk test counts on the room coming back.
      disk.discard(out);
      disk.close(in);
      return r;
    }
  }
  // The time is set through the handle, so this has to happen before the target is closed.
  disk.set_time(out, time);
  disk.close(in);
  return disk.close(out);
}

// Gives each test fresh folders behind four drives: A with the source files, C as the target, and
// R and N as drives that refuse a create. The folders are declared before host because members are
// built in order: their paths must exist when the mounts are made, and they outlive the disk.
struct DryRunDiskTest : ::testing::Test {
  ScratchFolder a;
  ScratchFolder c;
  ScratchFolder ro;
  void SetUp() override {
    // Three MiB and a tail of its own: too big for the 1 MiB file system below, and the tail shows
    // whether a read reached the true end.
    a.put("VORLA.EXE", std::string(3 << 20, 'x') + "end");
    a.put("OLD.DAT", "old bytes\r\n");
    a.put("SAME.DAT", "same\r\n");
    fs::create_directories(c.path() / "GAMES");
  }
  // R carries the flag that makes a create fail as write protected, N the one that makes the drive
  // not ready.
  HostDisk host{{DriveMount{'A', a.str()}, DriveMount{'C', c.str()}, DriveMount{'R', ro.str(), true},
                 DriveMount{'N', "", false, true}},
                'A'};
};

TEST_F(DryRunDiskTest, WritesAreKeptAndReadBackWhileTheDrivesStayAsTheyWere) {
  // Both listings are taken before the dry run starts, so they hold the files SetUp made and
  // nothing later.
  const auto before_a = tree(a.path());
  const auto before_c = tree(c.path());
  DryRunDisk dry(host);
  ASSERT_TRUE(write_file(dry, "C:\\GAMES\\NEW.DAT", "new record\r\n").ok());
  ASSERT_TRUE(write_file(dry, "A:\\OLD.DAT", "replaced\r\n").ok());
  ASSERT_TRUE(write_file(dry, "A:\\SAME.DAT", "same\r\n").ok());
  EXPECT_EQ(read_all(dry, "C:\\GAMES\\NEW.DAT"), "new record\r\n");
  EXPECT_EQ(read_all(dry, "A:\\OLD.DAT"), "replaced\r\n");
  // Written twice: the second stands, in the first one's place in the plan.
  ASSERT_TRUE(write_file(dry, "C:\\GAMES\\NEW.DAT", "second\r\n").ok());
  EXPECT_EQ(read_all(dry, "C:\\GAMES\\NEW.DAT"), "second\r\n");
  EXPECT_EQ(tree(a.path()), before_a);
  EXPECT_EQ(tree(c.path()), before_c);

  // Four writes give three entries, since NEW.DAT was written twice and keeps its first place.
  const std::vector<PlannedFile> plan = dry.plan();
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_EQ(plan[0].name, "C:\\GAMES\\NEW.DAT");
  EXPECT_EQ(plan[0].host_path, (c.path() / "GAMES" / "NEW.DAT").string());
  // The size is that of the second text: "second" and CR LF make 8 bytes, where the first text had
  // 12.
  EXPECT_EQ(plan[0].bytes, 8u);
  EXPECT_EQ(plan[0].change, PlannedFile::Change::created);
  EXPECT_EQ(plan[1].change, PlannedFile::Change::replaced);
  // SAME.DAT was written with the bytes it already had, so the plan tells it apart from a replaced
  // file.
  EXPECT_EQ(plan[2].change, PlannedFile::Change::unchanged);
}

TEST_F(DryRunDiskTest, ACopyHoldsItsSourcesNameAndSizeNotItsBytes) {
  // The counter sits between the dry run and the host, so it sees just what the dry run asks of
  // the real drives.
  CountingDisk counted(host);
  DryRunDisk dry(counted);
  const DosFileTime when{1'000'000'000, 5};
  ASSERT_TRUE(copy(dry, "A:\\VORLA.EXE", "C:\\VORLA.EXE", when).ok());
  EXPECT_EQ(counted.read_bytes, 0u) << "the copy read its source";
  // A copy of the copy is still the source's bytes, read only now.
  ASSERT_TRUE(copy(dry, "C:\\VORLA.EXE", "C:\\GAMES\\VORLA.EXE", when).ok());
  EXPECT_EQ(counted.read_bytes, 0u);
  const std::string copied = read_all(dry, "C:\\GAMES\\VORLA.EXE");
  EXPECT_EQ(copied.size(), (3u << 20) + 3);
  // The last fill byte and the tail together show that the end of the source was joined on without
  // a gap or a repeat.
  EXPECT_EQ(copied.substr(copied.size() - 4), "xend");
  EXPECT_EQ(counted.written_bytes, 0u);
  const std::vector<PlannedFile> plan = dry.plan();
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_EQ(plan[0].bytes, (3u << 20) + 3);
  EXPECT_EQ(plan[0].time, when);
  EXPECT_FALSE(fs::exists(c.path() / "VORLA.EXE"));
}

TEST_F(DryRunDiskTest, ACreateFailsAsItWouldOnTheDriveAndLeavesNothing) {
  const auto before = tree(c.path());
  DryRunDisk dry(host);
  struct Case {
    const char* name;
    DosError want;
  };
  const Case cases[] = {
      {"R:\\VORLA.EXE", DosError::write_protected},
      {"N:\\VORLA.EXE", DosError::drive_not_ready},
      {"C:\\NONE\\VORLA.EXE", DosError::path_not_found},
      {"C:\\GAMES", DosError::access_denied},  // a folder is no file
      {"Q:\\VORLA.EXE", DosError::invalid_drive},
  };
  for (const Case& k : cases) {
    DosHandle h = -1;
    EXPECT_EQ(dry.create(k.name, h).error, k.want) << k.name;
  }
  // A refused create must not leave an entry behind, or the plan would promise a file that a real
  // run could not make.
  EXPECT_TRUE(dry.plan().empty());
  EXPECT_EQ(tree(c.path()), before);
  EXPECT_TRUE(fs::is_empty(ro.path()));
}

TEST_F(DryRunDiskTest, AFullFileSystemFailsTheWritesARealRunWouldFail) {
  files_test::MountedFileSystem small("tmpfs", 1);
  // Mounting may not be possible where the tests run; the test is then skipped with the reason,
  // not failed.
  if (!small.mounted()) GTEST_SKIP() << small.why_not();
  HostDisk on_small({DriveMount{'A', a.str()}, DriveMount{'C', small.path().string()}}, 'A');
  DryRunDisk dry(on_small);
  // 3 MiB do not fit into 1 MiB: the copy stops with a full disk, as the host's would.
  EXPECT_EQ(copy(dry, "A:\\VORLA.EXE", "C:\\VORLA.EXE", {}).error, DosError::disk_full);
  // The failed copy gave its room back: a small file fits, a large one is a short write.
  std::size_t took = 0;
  // took is checked as well as the result, because a short write also counts as success here.
  EXPECT_TRUE(write_file(dry, "C:\\SMALL.DAT", "fits", &took).ok());
  EXPECT_EQ(took, 4u);
  // 2 MiB cannot fit into 1 MiB, yet the call succeeds: the full disk shows only in took, which
  // must lie above 0 and below the size asked for.
  EXPECT_TRUE(write_file(dry, "C:\\BIG.DAT", std::string(2 << 20, 'y'), &took).ok());
  EXPECT_GT(took, 0u);
  EXPECT_LT(took, 2u << 20) << "a short write, the full disk";
  // The room was only reckoned; even the writes that succeeded put nothing on the mounted file
  // system.
  EXPECT_TRUE(fs::is_empty(small.path()));
}

}  // namespace
