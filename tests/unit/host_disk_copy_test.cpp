// The host disk moving bytes itself: from the source's read position to the
// destination's end, mixed with reads and writes in any order, and "not
// done here" where the kernel will not, with nothing moved.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/drives/host_disk.h"
#include "support/file_size_limit.h"
#include "support/mounted_file_system.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using files_test::ScratchFolder;

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct HostDiskCopyTest : ::testing::Test {
  ScratchFolder a;
  HostDisk disk{{DriveMount{'A', a.str()}}, 'A'};
  DosHandle in = -1;
  DosHandle out = -1;

  void open(const std::string& contents) {
    a.put("IN.DAT", contents);
    ASSERT_EQ(disk.open_read("A:\\IN.DAT", in), DosError::none);
    ASSERT_EQ(disk.create("A:\\OUT.DAT", out), DosError::none);
  }
  std::string read(std::size_t n) {
    std::string got(n, '\0');
    std::size_t count = 0;
    EXPECT_EQ(disk.read(in, {reinterpret_cast<std::uint8_t*>(got.data()), n}, count), DosError::none);
    got.resize(count);
    return got;
  }
  std::uint64_t copy(std::uint64_t max) {
    std::uint64_t count = 99;
    EXPECT_EQ(disk.copy_range(in, out, max, count), DosError::none);
    return count;
  }
  void finish() {
    EXPECT_EQ(disk.close(in), DosError::none);
    EXPECT_EQ(disk.close(out), DosError::none);
  }
};

// Each step is a read of the source, a write of given bytes, or a piece
// moved by the disk; the destination ends as the same steps would leave it
// through read and write alone.
TEST_F(HostDiskCopyTest, PiecesReadsAndWritesKeepOneOrder) {
  struct Step {
    char kind;          // 'r' read n source bytes and write them, 'w' write text, 'c' copy up to n
    std::size_t n;
    std::string text;
  };
  struct Case {
    const char* what;
    std::size_t size;
    std::vector<Step> steps;
  };
  const std::size_t mib = 1 << 20;
  const Case cases[] = {
      {"pieces alone", 3 * mib + 5, {{'c', mib, ""}, {'c', mib, ""}, {'c', mib, ""}, {'c', mib, ""}}},
      {"a read ahead dropped", 2 * mib, {{'r', 100, ""}, {'c', 4 * mib, ""}}},
      {"batched writes first", 5000, {{'w', 0, "head"}, {'c', 100, ""}, {'w', 0, "mid"}, {'c', 10000, ""}}},
      {"reads after a piece", 10000, {{'c', 4096, ""}, {'r', 5000, ""}, {'c', 10000, ""}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string source = pattern(k.size);
    open(source);
    std::string want;
    std::size_t at = 0;
    for (const Step& step : k.steps) {
      if (step.kind == 'c') {
        const std::uint64_t moved = copy(step.n);
        EXPECT_EQ(moved, std::min(step.n, k.size - at));
        want += source.substr(at, moved);
        at += moved;
      } else if (step.kind == 'r') {
        const std::string got = read(step.n);
        EXPECT_EQ(got, source.substr(at, step.n));
        std::size_t written = 0;
        EXPECT_EQ(disk.write(out, bytes_of(got), written), DosError::none);
        want += got;
        at += got.size();
      } else {
        std::size_t written = 0;
        EXPECT_EQ(disk.write(out, bytes_of(step.text), written), DosError::none);
        want += step.text;
      }
    }
    EXPECT_EQ(copy(mib), 0u) << "the end of the source";
    finish();
    EXPECT_TRUE(a.get("OUT.DAT") == want) << a.get("OUT.DAT").size() << " bytes, want " << want.size();
    EXPECT_EQ(a.entries(), (std::vector<std::string>{"IN.DAT", "OUT.DAT"}));
  }
}

TEST_F(HostDiskCopyTest, WrongHandlesAreRefused) {
  open("abc");
  std::uint64_t count = 7;
  EXPECT_EQ(disk.copy_range(in, 999, 10, count), DosError::invalid_handle);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(disk.copy_range(out, in, 10, count), DosError::access_denied) << "from a created file, to a read one";
  EXPECT_EQ(disk.copy_range(in, in, 10, count), DosError::access_denied);
  finish();
}

// A source whose contents are made up as it is read claims no size: the
// disk leaves it to read and write, which find its bytes.
TEST(HostDiskCopy, AFileOfNoClaimedSizeIsLeftToTheLoop) {
  ScratchFolder c;
  HostDisk disk({DriveMount{'A', "/proc/self"}, DriveMount{'C', c.str()}}, 'A');
  DosHandle in = -1;
  DosHandle out = -1;
  ASSERT_EQ(disk.open_read("A:\\STATUS", in), DosError::none);
  ASSERT_EQ(disk.create("C:\\OUT.DAT", out), DosError::none);
  std::uint64_t count = 7;
  EXPECT_EQ(disk.copy_range(in, out, 4096, count), DosError::invalid_function);
  EXPECT_EQ(count, 0u);
  std::uint8_t block[64];
  std::size_t got = 0;
  EXPECT_EQ(disk.read(in, block, got), DosError::none);
  EXPECT_GT(got, 0u) << "the loop reads what the kernel would not move";
  disk.close(in);
  disk.discard(out);
}

// Two file systems: the kernel refuses (EXDEV), nothing moves, and read and
// write go on from where the source stood.
TEST(HostDiskCopy, AcrossFileSystemsNothingMovesAndTheLoopGoesOn) {
  ScratchFolder c;
  files_test::MountedFileSystem other("tmpfs", 16);
  fs::path a_parent = other.mounted() ? other.path() : fs::path("/dev/shm");
  struct stat one {};
  struct stat two {};
  if (::stat(a_parent.c_str(), &one) != 0 || ::stat(c.str().c_str(), &two) != 0 || one.st_dev == two.st_dev) {
    GTEST_SKIP() << other.why_not() << ", and no /dev/shm on another file system";
  }
  ScratchFolder a(a_parent);
  const std::string source = pattern(10000);
  a.put("IN.DAT", source);
  HostDisk disk({DriveMount{'A', a.str()}, DriveMount{'C', c.str()}}, 'A');
  DosHandle in = -1;
  DosHandle out = -1;
  ASSERT_EQ(disk.open_read("A:\\IN.DAT", in), DosError::none);
  ASSERT_EQ(disk.create("C:\\OUT.DAT", out), DosError::none);
  std::uint8_t block[100];
  std::size_t got = 0;
  ASSERT_EQ(disk.read(in, block, got), DosError::none);
  std::size_t written = 0;
  ASSERT_EQ(disk.write(out, std::span<const std::uint8_t>(block, got), written), DosError::none);
  std::uint64_t count = 7;
  const DosResult r = disk.copy_range(in, out, 4096, count);
  EXPECT_EQ(r.error, DosError::invalid_function);
  EXPECT_EQ(r.reason, "") << "not done here is no failure";
  EXPECT_EQ(count, 0u);
  std::vector<std::uint8_t> rest(20000);
  ASSERT_EQ(disk.read(in, rest, got), DosError::none);
  ASSERT_EQ(disk.write(out, std::span<const std::uint8_t>(rest.data(), got), written), DosError::none);
  EXPECT_EQ(disk.close(in), DosError::none);
  EXPECT_EQ(disk.close(out), DosError::none);
  EXPECT_TRUE(c.get("OUT.DAT") == source);
}

// A destination that takes no more bytes: the piece is refused as the
// loop's write would be, with the host's reason, and the target is not
// replaced.
TEST_F(HostDiskCopyTest, AFullDestinationIsRefusedAsAWrite) {
  a.put("OUT.DAT", "old");
  open(pattern(300 * 1024));
  DosResult r;
  std::uint64_t count = 0;
  {
    files_test::FileSizeLimit limit(64 * 1024);
    do {
      r = disk.copy_range(in, out, 1 << 20, count);
    } while (r.ok() && count > 0);
  }
  EXPECT_EQ(r.error, DosError::disk_full);
  const std::string target = (fs::canonical(a.path()) / "OUT.DAT").string();
  EXPECT_EQ(r.reason, "write " + target + ": " + std::strerror(EFBIG));
  disk.discard(out);
  EXPECT_EQ(disk.close(in), DosError::none);
  EXPECT_EQ(a.get("OUT.DAT"), "old");
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"IN.DAT", "OUT.DAT"}));
}

}  // namespace
