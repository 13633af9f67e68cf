/*
 * Checks the bytes that write_config_record leaves on a drive, and what remains when the drive
 * refuses part of the work. Each test mounts a scratch folder as drive A, opens the file on
 * channel 1 for output and then calls write_config_record, which also closes that channel when it
 * succeeds. The open has to come first, since the writer is handed no file name. The failure tests
 * put a FaultyDisk between the runtime and the host disk and require the old file to survive
 * unchanged.
 */
#include <gtest/gtest.h>

#include "files/config_record.h"
#include "host/drives/host_disk.h"
#include "runtime/run_time_error.h"
#include "support/faulty_disk.h"
#include "support/scratch_folder.h"
#include "support/test_runtime.h"

namespace {

using files_test::DiskService;
using test_support::error_of;
using files_test::FaultyDisk;
using test_support::TestRuntime;
using files_test::ScratchFolder;

ConfigRecord reset_record() {
  ConfigRecord s;
  s.state_letter = "N";
  s.monitor_answer = "N";
  s.reset_number = 0;
  // A negative number shows that the sign goes out with no blank before it: this line is -5 and CR
  // LF, four bytes.
  s.carried_number = -5;
  s.fg_color = 7;
  s.bg_color = 0;
  s.border_color = 0;
  s.accent_color = 15;
  return s;
}

TEST(WriteConfigRecord, TheResetRecordIsTwentyEightExactBytes) {
  ScratchFolder a;
  HostDisk disk({DriveMount{'A', a.str()}}, 'A');
  TestRuntime r(&disk);
  open_file(r.rt.channels, "a:vezovoda.dat", 1, ChannelMode::output);
  write_config_record(reset_record(), r.rt);
  EXPECT_FALSE(r.rt.channels.channels[1].open);
  // Nine lines, each ended by CR LF: 3+3+3+4+3+3+3+4 bytes for the eight fields set above and 2
  // for the empty carried_text, 28 together.
  const std::string want = "N\r\nN\r\n0\r\n-5\r\n7\r\n0\r\n0\r\n15\r\n\r\n";
  ASSERT_EQ(want.size(), 28u);
  EXPECT_EQ(a.get("VEZOVODA.DAT"), want);
}

TEST(WriteConfigRecord, TextsGoOutAsTheyAreAndNumbersInPlainDecimal) {
  ScratchFolder a;
  HostDisk disk({DriveMount{'A', a.str()}}, 'A');
  TestRuntime r(&disk);
  ConfigRecord s = reset_record();
  s.state_letter = "C";
  s.monitor_answer = "Y";
  s.reset_number = -32768;
  s.carried_number = 32767;
  // The length 8 counts the NUL; without it the string would end at the closing quote and the NUL
  // would go untested.
  s.carried_text = std::string("a,b \"q\"\0", 8);
  open_file(r.rt.channels, "a:vezovoda.dat", 1, ChannelMode::output);
  write_config_record(s, r.rt);
  EXPECT_EQ(a.get("VEZOVODA.DAT"),
            std::string("C\r\nY\r\n-32768\r\n32767\r\n7\r\n0\r\n0\r\n15\r\na,b \"q\"\0\r\n", 44));
}

TEST(WriteConfigRecord, ADiskFullWhileClosingRaises61AndKeepsTheOldRecord) {
  ScratchFolder a;
  a.put("VEZOVODA.DAT", "old\r\n");
  HostDisk host({DriveMount{'A', a.str()}}, 'A');
  FaultyDisk disk(host);
  disk.fail(DiskService::write, 1, DosError::none);  // the disk takes half
  TestRuntime r(&disk);
  open_file(r.rt.channels, "a:vezovoda.dat", 1, ChannelMode::output);
  EXPECT_EQ(error_of([&] { write_config_record(reset_record(), r.rt); }), 61);
  EXPECT_FALSE(r.rt.channels.channels[1].open);
  EXPECT_EQ(a.get("VEZOVODA.DAT"), "old\r\n");
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"VEZOVODA.DAT"}));
}

}  // namespace

namespace {

// Fails each write and close of a record in turn: once the files are closed
// the file holds the old record and nothing lies beside it.
TEST(WriteConfigRecordFaults, AfterAnyFailedCallTheRecordIsOld) {
  const std::string old_record = "N\r\nN\r\n0\r\n0\r\n7\r\n0\r\n0\r\n15\r\nold\r\n";
  ConfigRecord s = reset_record();
  // The eight lines before it take 26 bytes, so the record is 26 + 1200 + 2 = 1228 bytes: two full
  // blocks and a last one of 204.
  s.carried_text = std::string(1200, 'n');  // three 512-byte blocks
  struct Case {
    DiskService service;
    int nth;
    DosError error;  // none: a short write
    int want;
  };
  std::vector<Case> cases;
  // Three blocks make three writes, so nth 1 to 3 reaches the first, the middle and the last. A
  // full disk and a short write both raise 61, a media error 72.
  for (int nth = 1; nth <= 3; ++nth) {
    cases.push_back({DiskService::write, nth, DosError::disk_full, 61});
    cases.push_back({DiskService::write, nth, DosError::none, 61});
    cases.push_back({DiskService::write, nth, DosError::media_error, 72});
  }
  cases.push_back({DiskService::close, 1, DosError::disk_full, 61});
  cases.push_back({DiskService::close, 1, DosError::drive_not_ready, 71});
  for (const Case& c : cases) {
    ScratchFolder a;
    a.put("VEZOVODA.DAT", old_record);
    HostDisk host({DriveMount{'A', a.str()}}, 'A');
    FaultyDisk disk(host);
    TestRuntime r(&disk);
    disk.fail(c.service, c.nth, c.error);
    open_file(r.rt.channels, "a:vezovoda.dat", 1, ChannelMode::output);
    EXPECT_EQ(error_of([&] { write_config_record(s, r.rt); }), c.want) << c.nth;
    // A failed block write leaves the channel open; the program's end
    // closes it, as the stop after this error does.
    close_all_files(r.rt.channels);
    EXPECT_FALSE(r.rt.channels.channels[1].open) << c.nth;
    EXPECT_EQ(disk.open_handles(), 0) << c.nth;
    EXPECT_EQ(a.get("VEZOVODA.DAT"), old_record) << c.nth;
    EXPECT_EQ(a.entries(), (std::vector<std::string>{"VEZOVODA.DAT"})) << c.nth;
  }
}

}  // namespace
