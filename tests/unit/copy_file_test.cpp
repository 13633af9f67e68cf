/*
 * Checks CopyFile on scratch folders mounted as drives: how it moves the bytes, which failures
 * come back as a result and which are raised as run-time errors. A result of 0 means copied, a
 * positive one tells what was wrong with the source, and -1 stands for a failed destination or
 * transfer. Calls go from the runtime through a disk wrapper, which counts them or makes a chosen
 * one fail, to the host disk. After a failure the tests look for open handles, stray files beside
 * the destination and damaged old bytes.
 */
#include "files/copy_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/drives/host_disk.h"
#include "platform/forwarding_disk.h"
#include "support/faulty_disk.h"
#include "support/scratch_folder.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;
using files_test::DiskService;
using test_support::error_of;
using files_test::FaultyDisk;
using test_support::TestRuntime;
using files_test::ScratchFolder;

// i * 31 repeats after 256 bytes and would make the blocks alike, so i / 4096 shifts each block by
// one: byte 0 is 0, byte 4096 is 1. A block lost, doubled or swapped then shows in the comparison.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + i / 4096) & 0xFF);
  return s;
}

// Drive A is the master (read-only when asked), C the destination, B has no
// diskette; everything goes through a FaultyDisk that counts the calls.
struct CopyFileTest : ::testing::Test {
  // The order of these members matters: the mounts take the folders' paths, the FaultyDisk wraps
  // the host disk and the runtime points at the FaultyDisk, so each must exist before the next.
  ScratchFolder a;
  ScratchFolder c;
  // C and D are the same folder, D mounted write-protected, so a copy refused on D can be checked
  // by reading C.
  HostDisk host{{DriveMount{'A', a.str()}, DriveMount{'B', "", false, true},
                 DriveMount{'C', c.str()}, DriveMount{'D', c.str(), true}},
                'A'};
  FaultyDisk disk{host};
  TestRuntime runtime{&disk};

  std::int16_t copy(std::string_view source, std::string_view dest) {
    // A value that no test expects, so a copy that returned without setting its result would be
    // noticed.
    std::int16_t result = 12345;
    CopyFile(source, dest, result, runtime.rt);
    EXPECT_EQ(disk.open_handles(), 0) << "every file it opened is closed";
    return result;
  }
  // An old time with odd nanoseconds: neither the time of the copy itself nor one rounded to
  // seconds would match it.
  void set_old_time(const std::string& relative) {
    fs::last_write_time(a.path() / relative,
                        fs::file_time_type(std::chrono::nanoseconds(1'400'000'000'123'456'789)));
  }
};

TEST_F(CopyFileTest, BlocksOf4096AndTheirReadCounts) {
  struct Case {
    std::size_t size;
    int reads;
    int writes;
  };
  // A read shorter than 4096 bytes ends the copy, so 100 bytes take one read. After a full block
  // one more read is needed to find the end: 4096 bytes take two reads and one write, 8192 three
  // and two. An empty file takes one read and no write.
  const Case cases[] = {{0, 1, 0}, {100, 1, 1}, {4095, 1, 1}, {4096, 2, 1},
                        {5000, 2, 2}, {8192, 3, 2}, {3 * 4096 + 1, 4, 4}};
  for (const Case& k : cases) {
    a.put("SRC.BIN", pattern(k.size));
    set_old_time("SRC.BIN");
    // The fixture's disk counts on through the cases, so each case measures the difference from
    // here.
    const int reads = disk.calls(DiskService::read);
    const int writes = disk.calls(DiskService::write);
    // The lengths 10 and 11 include the closing NUL, which CopyFile has to accept as part of a
    // name.
    EXPECT_EQ(copy(std::string("A:src.bin\0", 10), std::string("C:\\dst.bin\0", 11)), 0);
    EXPECT_EQ(disk.calls(DiskService::read) - reads, k.reads) << k.size;
    EXPECT_EQ(disk.calls(DiskService::write) - writes, k.writes) << k.size;
    EXPECT_EQ(c.get("DST.BIN"), pattern(k.size)) << k.size;
    EXPECT_EQ(fs::last_write_time(c.path() / "DST.BIN"), fs::last_write_time(a.path() / "SRC.BIN"))
        << "the source's date and time, to the nanosecond";
  }
}

// Counts how often the name rules ask for the current drive: once a name.
struct DriveAsked final : ForwardingDisk {
  using ForwardingDisk::ForwardingDisk;
  char current_drive() const override {
    ++asked;
    return ForwardingDisk::current_drive();
  }
  // Mutable because current_drive is const and still has to count.
  mutable int asked = 0;
};

TEST_F(CopyFileTest, EachNameIsCompletedOnce) {
  a.put("VORLA.EXE", "program");
  struct Case {
    const char* what;
    std::string source;
    std::int16_t result;
  };
  // The second case shows that the count stays at two even when the source is not found.
  const Case cases[] = {{"copied", "A:vorla.exe", 0}, {"a missing source", "A:none.exe", 2}};
  for (const Case& k : cases) {
    DriveAsked counting(host);
    TestRuntime r(&counting);
    std::int16_t result = 77;
    CopyFile(k.source, "C:vorla.exe", result, r.rt);
    EXPECT_EQ(result, k.result) << k.what;
    EXPECT_EQ(counting.asked, 2) << k.what << ": the source's name and the destination's, once each";
  }
}

// Writing 5 bytes over 20000 must not leave the old tail behind. The file's lower-case name stays
// as it was, with no second entry beside it.
TEST_F(CopyFileTest, ALargerDestinationEndsExactlyAsLongAsTheSource) {
  a.put("PURNO.DAT", "short");
  c.put("GAMES/purno.dat", pattern(20000));
  EXPECT_EQ(copy("A:purno.dat", "C:\\games\\purno.dat"), 0);
  EXPECT_EQ(c.get("GAMES/purno.dat"), "short");
  EXPECT_EQ(c.entries("GAMES"), (std::vector<std::string>{"purno.dat"}));
}

TEST_F(CopyFileTest, FailuresThatAreResults) {
  a.put("VORLA.EXE", "program");
  c.put("LOCKED.EXE", "old");
  // This makes the host's own file read-only while the drive stays writable, which gives the
  // result -1; a write-protected drive raises error 70 instead.
  fs::permissions(c.path() / "LOCKED.EXE", fs::perms::owner_read);
  c.put("VORLA.EXE", "old");
  struct Case {
    const char* what;
    std::string source;
    std::string dest;
    std::int16_t result;
  };
  // What is wrong with the source gives a positive number, 2 for a missing file and 3 for a
  // missing folder or a refused name. What is wrong with the destination gives -1 whatever the
  // reason.
  const Case cases[] = {
      {"missing source", "A:missing.exe", "C:\\VORLA.EXE", 2},
      {"missing source folder", "A:\\nodir\\vorla.exe", "C:\\VORLA.EXE", 3},
      {"refused source name", "A:vor*a.exe", "C:\\VORLA.EXE", 3},
      {"missing destination folder", "A:vorla.exe", "C:\\NODIR\\VORLA.EXE", -1},
      {"read-only destination", "A:vorla.exe", "C:\\LOCKED.EXE", -1},
      {"destination is a folder", "A:vorla.exe", "C:\\", -1},
      {"refused destination name", "A:vorla.exe", "C:\\a.b.c", -1},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(copy(k.source, k.dest), k.result) << k.what;
    EXPECT_EQ(c.get("VORLA.EXE"), "old") << k.what;
    EXPECT_EQ(c.get("LOCKED.EXE"), "old") << k.what;
    EXPECT_EQ(c.entries(), (std::vector<std::string>{"LOCKED.EXE", "VORLA.EXE"})) << k.what;
  }
}

TEST_F(CopyFileTest, AFailedTransferLeavesTheOldDestinationAndNoTemporaryFile) {
  struct Case {
    const char* what;
    DiskService service;
    int nth;
    DosError error;
  };
  // The source fills three blocks and 7 bytes, so the second read or write falls in the middle,
  // when part of the new file is already written. An error of none on a write makes it a short
  // one.
  const Case cases[] = {
      {"disk full in the middle", DiskService::write, 2, DosError::disk_full},
      {"short write in the middle", DiskService::write, 2, DosError::none},
      {"read refused", DiskService::read, 2, DosError::access_denied},
      {"disk full while closing", DiskService::close, 2, DosError::disk_full},
      {"time refused", DiskService::set_time, 1, DosError::access_denied},
  };
  for (const Case& k : cases) {
    // Fresh folders and a fresh FaultyDisk for each case start the call counts at zero, so nth
    // means the nth call of this copy.
    ScratchFolder src;
    ScratchFolder dst;
    src.put("VORLA.EXE", pattern(3 * 4096 + 7));
    dst.put("VORLA.EXE", "old contents");
    HostDisk h({DriveMount{'A', src.str()}, DriveMount{'C', dst.str()}}, 'A');
    FaultyDisk fd(h);
    TestRuntime r(&fd);
    fd.fail(k.service, k.nth, k.error);
    // Starts as the value for success, so the -1 below must come from CopyFile.
    std::int16_t result = 0;
    CopyFile("A:vorla.exe", "C:\\vorla.exe", result, r.rt);
    EXPECT_EQ(result, -1) << k.what;
    EXPECT_EQ(fd.open_handles(), 0) << k.what;
    EXPECT_EQ(dst.get("VORLA.EXE"), "old contents") << k.what;
    EXPECT_EQ(dst.entries(), (std::vector<std::string>{"VORLA.EXE"})) << k.what;
    EXPECT_EQ(src.get("VORLA.EXE"), pattern(3 * 4096 + 7)) << k.what;
  }
}

TEST_F(CopyFileTest, FaultsOfTheDiskRaiseTheirErrorsInsteadOfAResult) {
  a.put("VORLA.EXE", pattern(9000));
  c.put("VORLA.EXE", "old");
  struct Case {
    const char* what;
    std::string source;
    std::string dest;
    DiskService service;
    DosError error;
    int want;
  };
  // The cases marked count_ arm no failure: B without a diskette and the write-protected D bring
  // the error about by themselves.
  const Case cases[] = {
      {"no diskette in the source drive", "B:vorla.exe", "C:\\VORLA.EXE", DiskService::count_,
       DosError::none, 71},
      {"write-protected destination", "A:vorla.exe", "D:\\VORLA.EXE", DiskService::count_,
       DosError::none, 70},
      {"unreadable media", "A:vorla.exe", "C:\\VORLA.EXE", DiskService::read, DosError::media_error,
       72},
      {"device error on a write", "A:vorla.exe", "C:\\VORLA.EXE", DiskService::write,
       DosError::general_failure, 57},
      {"not ready while closing", "A:vorla.exe", "C:\\VORLA.EXE", DiskService::close,
       DosError::drive_not_ready, 71},
  };
  for (const Case& k : cases) {
    // The disk is shared by the cases and its counts go on, so the next call of the service is the
    // number made so far plus one.
    if (k.service != DiskService::count_) disk.fail(k.service, disk.calls(k.service) + 1, k.error);
    std::int16_t result = 99;
    EXPECT_EQ(error_of([&] { CopyFile(k.source, k.dest, result, runtime.rt); }), k.want) << k.what;
    EXPECT_EQ(result, 99) << k.what << ": no result is set";
    EXPECT_EQ(disk.open_handles(), 0) << k.what;
    EXPECT_EQ(c.get("VORLA.EXE"), "old") << k.what;
    EXPECT_EQ(c.entries(), (std::vector<std::string>{"VORLA.EXE"})) << k.what;
  }
}

// A drive letter that names no drive is refused like a missing folder, not a
// fault: the copy fails with a result and the next file can be tried.
TEST_F(CopyFileTest, ADriveThatDoesNotExistIsAFailedCopy) {
  a.put("VORLA.EXE", pattern(100));
  c.put("VORLA.EXE", "old");
  struct Case {
    const char* what;
    std::string source;
    std::string dest;
    std::int16_t want;
  };
  // A missing source drive gives a different result for a full path than for a relative one,
  // because a relative name fails already while it is completed. For the destination both end as
  // -1.
  const Case cases[] = {
      {"destination drive missing", "A:vorla.exe", "E:\\VORLA.EXE", -1},
      {"relative destination on a missing drive", "A:vorla.exe", "E:vorla.exe", -1},
      {"source drive missing", "E:\\VORLA.EXE", "C:\\VORLA.EXE",
       static_cast<std::int16_t>(DosError::invalid_drive)},
      {"relative source on a missing drive", "E:vorla.exe", "C:\\VORLA.EXE",
       static_cast<std::int16_t>(DosError::path_not_found)},
  };
  for (const Case& k : cases) {
    std::int16_t result = 99;
    // error_of gives 0 when nothing was raised.
    EXPECT_EQ(error_of([&] { CopyFile(k.source, k.dest, result, runtime.rt); }), 0) << k.what;
    EXPECT_EQ(result, k.want) << k.what;
    EXPECT_EQ(disk.open_handles(), 0) << k.what;
    EXPECT_EQ(c.get("VORLA.EXE"), "old") << k.what;
  }
}

TEST_F(CopyFileTest, AFileCopiedOntoItselfKeepsItsBytes) {
  // Emptying the destination first would empty the source too; the bytes
  // collect beside it instead, so the file survives whole.
  a.put("VORLA.EXE", pattern(9000));
  // The two spellings name one file, so a plain comparison of the names would not reveal that
  // source and destination are the same.
  EXPECT_EQ(copy("A:vorla.exe", "A:\\VORLA.EXE"), 0);
  EXPECT_TRUE(a.get("VORLA.EXE") == pattern(9000));
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"VORLA.EXE"}));
}

TEST_F(CopyFileTest, AWriteProtectedMasterIsReadAsUsual) {
  ScratchFolder master;
  master.put("VORLA.DAT", "data");
  // The master is mounted write-protected; the copy has to succeed without writing anything on its
  // drive.
  HostDisk h({DriveMount{'A', master.str(), true}, DriveMount{'C', c.str()}}, 'A');
  TestRuntime r(&h);
  std::int16_t result = 5;
  CopyFile("A:vorla.dat", "C:\\VORLA.DAT", result, r.rt);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(c.get("VORLA.DAT"), "data");
}

}  // namespace

namespace {

// Fails every call of every service in turn, with a refusal and with a fault,
// and checks after each copy: the destination holds its old bytes or the
// source's bytes, nothing in between and nothing beside it; 0 only with the
// new bytes; every file closed. On both roads: the bytes through read and
// write, and moved by the host disk itself in pieces of a block.
TEST(CopyFileFaults, AfterAnyFailedCallTheDestinationIsOldOrNew) {
  // 8492 bytes make three blocks, the last of 300 bytes, so failing calls 1 to 3 reaches each
  // block in turn. A fourth write never comes; then the copy just succeeds and is held to the rule
  // for 0.
  const std::string source_bytes = pattern(2 * 4096 + 300);
  struct Road {
    bool disk_moves;
    std::vector<DiskService> services;
  };
  const Road roads[] = {
      {false,
       {DiskService::open_read, DiskService::get_time, DiskService::create, DiskService::read, DiskService::write,
        DiskService::set_time, DiskService::close, DiskService::sync_name}},
      {true,
       {DiskService::open_read, DiskService::get_time, DiskService::create, DiskService::copy_range,
        DiskService::set_time, DiskService::close, DiskService::sync_name}},
  };
  // The fault is general_failure, which is raised as error 57; disk_full and access_denied are
  // refusals and come back as results.
  const DosError errors[] = {DosError::disk_full, DosError::access_denied,
                             DosError::general_failure, DosError::none};
  int runs = 0;
  for (const Road& road : roads) {
    for (DiskService service : road.services) {
      for (DosError error : errors) {
        for (int nth = 1; nth <= 4; ++nth) {
          ScratchFolder src;
          ScratchFolder dst;
          src.put("VORLA.EXE", source_bytes);
          dst.put("VORLA.EXE", "old");
          HostDisk h({DriveMount{'A', src.str()}, DriveMount{'C', dst.str()}}, 'A');
          FaultyDisk fd(h);
          // Lets the host disk move the bytes itself, at most 4096 a call, so that a failure can
          // fall between two pieces.
          if (road.disk_moves) fd.pass_copy_range(4096);
          TestRuntime r(&fd);
          fd.fail(service, nth, error);
          std::int16_t result = 77;
          const int raised = error_of([&] { CopyFile("A:vorla.exe", "C:\\VORLA.EXE", result, r.rt); });
          const std::string after = dst.get("VORLA.EXE");
          const std::string where = std::string(road.disk_moves ? "disk" : "loop") + " service " +
                                    std::to_string(static_cast<int>(service)) + " call " + std::to_string(nth) +
                                    " error " + std::to_string(static_cast<int>(error));
          EXPECT_EQ(fd.open_handles(), 0) << where;
          EXPECT_EQ(dst.entries(), (std::vector<std::string>{"VORLA.EXE"})) << where;
          EXPECT_TRUE(src.get("VORLA.EXE") == source_bytes) << where << ": the source is unchanged";
          // A refused flush of the name comes after the name took its place:
          // the new bytes stand whole, though the copy is not reported copied.
          const std::string failed = service == DiskService::sync_name ? source_bytes : "old";
          // Three outcomes are allowed: a raised error, which can only be 57 here, a result of 0,
          // or another result. The old bytes must stand after the first and the last, except where
          // flushing the name was what failed.
          if (raised != 0) {
            EXPECT_EQ(raised, 57) << where;
            EXPECT_TRUE(after == failed) << where;
          } else if (result == 0) {
            EXPECT_TRUE(after == source_bytes) << where << ": copied, so the new bytes";
          } else {
            EXPECT_TRUE(after == failed) << where;
          }
          // Limited to the first flush, since a later one may never be asked for and the copy
          // would then rightly report 0.
          if (service == DiskService::sync_name && nth == 1 && error != DosError::none) {
            EXPECT_TRUE(raised != 0 || result == -1) << where << ": a name not surely on the disk is no copy";
          }
          // Three pieces carry the 8492 bytes, so a fourth copy_range call is not certain and nth
          // 4 is left out.
          if (road.disk_moves && service == DiskService::copy_range && error == DosError::disk_full && nth <= 3) {
            EXPECT_EQ(result, -1) << where << ": a piece refused is a failed copy";
          }
          ++runs;
        }
      }
    }
  }
  // Eight services on one road and seven on the other, with 4 errors and 4 call numbers each, make
  // 240 runs. The count fails if a loop is cut short.
  EXPECT_EQ(runs, (8 + 7) * 4 * 4);
}

}  // namespace
