// A disk that really fills up (the host refuses to let a file grow), not an
// injected fault: whatever fails, every file holds its old or its new bytes.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/config_record.h"
#include "files/copy_file.h"
#include "host/drives/host_disk.h"
#include "support/file_size_limit.h"
#include "support/scratch_folder.h"
#include "support/test_runtime.h"

namespace {

namespace fs = std::filesystem;
using test_support::error_of;
using files_test::FileSizeLimit;
using test_support::TestRuntime;
using files_test::ScratchFolder;

struct FullDiskTest : ::testing::Test {
  // The folders come before the disk mounted on them, and the disk before the runtime that points
  // to it, so each is destroyed after its user.
  ScratchFolder a;
  ScratchFolder c;
  HostDisk disk{{DriveMount{'A', a.str()}, DriveMount{'C', c.str()}}, 'A'};
  TestRuntime runtime{&disk};
};

TEST_F(FullDiskTest, ACopyThatDoesNotFitFailsAndLeavesTheOldFile) {
  // 12298 bytes, well over the limit of 5000 set below, so the copy fails part way and not at its
  // start.
  a.put("VORLA.EXE", std::string(3 * 4096 + 10, 'v'));
  c.put("VORLA.EXE", "old program");
  std::int16_t result = 0;
  {
    // The limit stands only within these braces, so the checks after them run without it.
    const FileSizeLimit limit(5000);
    CopyFile("A:vorla.exe", "C:\\vorla.exe", result, runtime.rt);
  }
  EXPECT_EQ(result, -1) << "data that did not reach the disk is no copy";
  EXPECT_EQ(c.get("VORLA.EXE"), "old program");
  EXPECT_EQ(c.entries(), (std::vector<std::string>{"VORLA.EXE"}));
  EXPECT_EQ(a.get("VORLA.EXE"), std::string(3 * 4096 + 10, 'v'));
}

TEST_F(FullDiskTest, ARecordThatDoesNotFitRaises61AndLeavesTheOldRecord) {
  a.put("VEZOVODA.DAT", "N\r\nN\r\n0\r\n0\r\n7\r\n0\r\n0\r\n15\r\n\r\n");
  ConfigRecord s;
  s.state_letter = "C";
  // 2000 characters in one field alone exceed the limit of 1000.
  s.carried_text = std::string(2000, 't');
  // Opened for output before the limit is set; even so, the old record must still be there after
  // the failure.
  open_file(runtime.rt.channels, "a:vezovoda.dat", 1, ChannelMode::output);
  int error = 0;
  {
    const FileSizeLimit limit(1000);
    error = error_of([&] { write_config_record(s, runtime.rt); });
  }
  EXPECT_EQ(error, 61);
  EXPECT_FALSE(runtime.rt.channels.channels[1].open);
  EXPECT_EQ(a.get("VEZOVODA.DAT"), "N\r\nN\r\n0\r\n0\r\n7\r\n0\r\n0\r\n15\r\n\r\n");
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"VEZOVODA.DAT"}));
}

TEST_F(FullDiskTest, TheHostsReasonIsKeptForTheLog) {
  DosHandle h = -1;
  ASSERT_EQ(disk.create("C:\\BIG.DAT", h), DosError::none);
  const std::string bytes(8000, 'b');
  std::size_t n = 0;
  DosResult e;
  {
    const FileSizeLimit limit(5000);
    e = disk.write(h, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, n);
    // The refusal may come from the write or only from the close, so the first failure of either
    // is the one examined.
    if (e.ok()) e = disk.close(h);
  }
  EXPECT_EQ(e.error, DosError::disk_full);
  // Made canonical because the reason names the file by its resolved path.
  const std::string target = (fs::canonical(c.path()) / "BIG.DAT").string();
  EXPECT_EQ(e.reason, "write " + target + ": " + std::strerror(EFBIG)) << "the reason comes with the call's result";
  EXPECT_TRUE(c.entries().empty());
}

TEST_F(FullDiskTest, WhatFitsIsWrittenInFull) {
  a.put("PURNO.DAT", std::string(4000, 'p'));
  // A value that neither success nor failure gives, so the 0 below must have been set by the copy.
  std::int16_t result = -7;
  {
    // Exactly the size of the file: a file that just reaches the limit still fits.
    const FileSizeLimit limit(4000);
    CopyFile("A:purno.dat", "C:\\purno.dat", result, runtime.rt);
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(c.get("PURNO.DAT"), std::string(4000, 'p'));
}

}  // namespace
