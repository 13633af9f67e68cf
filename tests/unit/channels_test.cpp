/*
 * Drives the numbered file channels against a scratch folder and checks the run-time error numbers
 * that come back, with 0 from error_of for a call that raised nothing. A call goes from the
 * ChannelTable through a FaultyDisk, which counts services and can fail a chosen one, to a
 * HostDisk over the folder. A channel must be opened for input or output before bytes move through
 * it, and output is complete on disk only after its close. After failures the tests look at the
 * open flag, the handles left and the folder's contents.
 */
#include "runtime/channels.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/drives/host_disk.h"
#include "runtime/run_time_error.h"
#include "support/faulty_disk.h"
#include "support/scratch_folder.h"
#include "support/test_runtime.h"

namespace {

using files_test::DiskService;
using test_support::error_of;
using files_test::FaultyDisk;
using files_test::ScratchFolder;

// The order of the members matters: the host takes the folder's path, the faulty disk wraps the
// host and the table works on the faulty disk, so each must be built before the next.
struct ChannelsTest : ::testing::Test {
  ScratchFolder a;
  // A and B show the same folder, B write-protected, so a file wrongly created through B would be
  // seen in a. C has no diskette in it, and D is left out so that it is an unknown drive.
  HostDisk host{{DriveMount{'A', a.str()}, DriveMount{'B', a.str(), true},
                 DriveMount{'C', "", false, true}},
                'A'};
  FaultyDisk disk{host};
  ChannelTable table{disk, {}};

  // Every byte read_byte gives from channel 1 until the end.
  std::string read_rest() {
    // Starts wherever the channel stands, not at the file's beginning, and stops at byte 26 as
    // well as at the real end.
    std::string out;
    while (const auto b = read_byte(table, 1)) out.push_back(static_cast<char>(*b));
    return out;
  }
};

// Channel 0 is accepted here although open_file refuses it with 52.
TEST_F(ChannelsTest, ClosingAChannelThatIsNotOpenDoesNothing) {
  EXPECT_EQ(error_of([&] { close_file(table, 1); }), 0);
  EXPECT_EQ(error_of([&] { close_file(table, 0); }), 0);
  EXPECT_EQ(error_of([&] { close_all_files(table); }), 0);
}

TEST_F(ChannelsTest, OpenRefusalsRaiseTheirErrorsAndLeaveTheChannelClosed) {
  a.put("FILE.DAT", "x");
  a.make_folder("DIR");
  struct Case {
    std::string name;
    int channel;
    ChannelMode mode;
    int error;
  };
  // A missing file is 53 but a missing folder on its path is 76. Only input has a row for a
  // missing file, since output creates it.
  const Case cases[] = {
      {"", 1, ChannelMode::input, 52},
      {"a:file.dat", 0, ChannelMode::input, 52},
      {"a:file.dat", 256, ChannelMode::input, 52},
      {"a:missing.dat", 1, ChannelMode::input, 53},
      {"a:\\nodir\\file.dat", 1, ChannelMode::input, 76},
      {"a:\\nodir\\file.dat", 1, ChannelMode::output, 76},
      {"a:dir", 1, ChannelMode::input, 75},
      {"a:dir", 1, ChannelMode::output, 75},
      {"a:*.dat", 1, ChannelMode::input, 64},
      {"a:\\di+r\\file.dat", 1, ChannelMode::output, 64},
      {"b:new.dat", 1, ChannelMode::output, 70},   // write-protected diskette
      {"c:file.dat", 1, ChannelMode::input, 71},   // no diskette
      {"c:file.dat", 1, ChannelMode::output, 71},
      {"d:file.dat", 1, ChannelMode::input, 68},   // no such drive
      {"d:\\file.dat", 1, ChannelMode::input, 68},
      {"d:\\file.dat", 1, ChannelMode::output, 68},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { open_file(table, c.name, c.channel, c.mode); }), c.error)
        << c.name << " on channel " << c.channel;
    // Channel 1 is the one checked even in the rows that ask for 0 and 256, which are outside the
    // range that can be opened.
    EXPECT_FALSE(table.channels[1].open) << c.name;
  }
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"DIR", "FILE.DAT"})) << "nothing created";
  EXPECT_EQ(disk.open_handles(), 0);
}

TEST_F(ChannelsTest, DosRefusalsOfAnOpenMapByMode) {
  struct Case {
    DosError dos;
    ChannelMode mode;
    int error;
  };
  const Case cases[] = {
      {DosError::sharing_violation, ChannelMode::input, 70},
      {DosError::lock_violation, ChannelMode::output, 70},
      {DosError::too_many_open_files, ChannelMode::input, 53},
      {DosError::too_many_open_files, ChannelMode::output, 67},
      {DosError::directory_full, ChannelMode::output, 67},
      {DosError::media_error, ChannelMode::input, 72},
      {DosError::general_failure, ChannelMode::output, 57},
  };
  a.put("FILE.DAT", "x");
  for (const Case& c : cases) {
    // Input reaches the disk through open_read and output through create, so the fault has to be
    // set on the service that the row's mode uses.
    const DiskService service =
        c.mode == ChannelMode::input ? DiskService::open_read : DiskService::create;
    // The counts run on from row to row, so the fault is aimed at the next call and not at call 1.
    disk.fail(service, disk.calls(service) + 1, c.dos);
    EXPECT_EQ(error_of([&] { open_file(table, "a:file.dat", 1, c.mode); }), c.error)
        << "DOS error " << static_cast<int>(c.dos);
    EXPECT_FALSE(table.channels[1].open);
  }
}

TEST_F(ChannelsTest, AChannelOrAFileOpenTwiceIsRefused) {
  a.put("X.DAT", "x");
  open_file(table, "a:x.dat", 1, ChannelMode::input);
  // The channel is busy, so 55 comes even though y.dat is another file.
  EXPECT_EQ(error_of([&] { open_file(table, "a:y.dat", 1, ChannelMode::output); }), 55);
  // Channel 2 is free this time, but the name leads to the file open on channel 1. The different
  // spelling shows that the comparison is not made on the text as given.
  EXPECT_EQ(error_of([&] { open_file(table, "A:\\X.DAT", 2, ChannelMode::output); }), 55);
  EXPECT_EQ(error_of([&] { open_file(table, "a:x.dat", 2, ChannelMode::input); }), 0)
      << "reading a file twice is allowed";
  close_all_files(table);
  EXPECT_FALSE(table.channels[1].open);
  EXPECT_FALSE(table.channels[2].open);
  EXPECT_EQ(disk.open_handles(), 0);
}

TEST_F(ChannelsTest, OutputClosedWithoutAWriteLeavesAnEmptyFile) {
  a.put("OLD.DAT", "a longer old contents");
  open_file(table, "a:old.dat", 1, ChannelMode::output);
  open_file(table, "a:new.dat", 2, ChannelMode::output);
  close_file(table, 1);
  close_file(table, 2);
  EXPECT_EQ(a.get("OLD.DAT"), "");
  EXPECT_TRUE(a.has("NEW.DAT"));
  EXPECT_EQ(a.get("NEW.DAT"), "");
  // Two entries mean that no working file is left beside the two outputs.
  EXPECT_EQ(a.entries().size(), 2u);
}

TEST_F(ChannelsTest, WritesGoOutInBlocksOf512AndTheRestAtClose) {
  open_file(table, "a:out.dat", 1, ChannelMode::output);
  const std::string data(1300, 'q');
  write_bytes(table, 1, std::string_view(data).substr(0, 700));
  // Of the 700 bytes, 512 go out and 188 stay in the buffer. The next 600 make 788, so one more
  // block goes out and 276 wait for the close: 512 + 512 + 276 = 1300.
  EXPECT_EQ(disk.calls(DiskService::write), 1);
  write_bytes(table, 1, std::string_view(data).substr(700));
  EXPECT_EQ(disk.calls(DiskService::write), 2);
  close_file(table, 1);
  EXPECT_EQ(disk.calls(DiskService::write), 3);
  EXPECT_EQ(a.get("OUT.DAT"), data) << "no end mark is added";
}

TEST_F(ChannelsTest, ByteTwentySixIsTheEndAndThePositionStaysOnIt) {
  a.put("MARK.DAT", std::string("\x07\x1A\x08", 3));
  open_file(table, "a:mark.dat", 1, ChannelMode::input);
  EXPECT_FALSE(at_end_of_file(table, 1));
  EXPECT_EQ(read_byte(table, 1), std::optional<std::uint8_t>(7));
  // Byte 26 is next but is not consumed, so repeated reads keep finding the end and the 8 behind
  // it is never reached.
  EXPECT_TRUE(at_end_of_file(table, 1));
  EXPECT_EQ(read_byte(table, 1), std::nullopt);
  EXPECT_EQ(read_byte(table, 1), std::nullopt);
  EXPECT_TRUE(at_end_of_file(table, 1));
  close_file(table, 1);
}

TEST_F(ChannelsTest, AnEmptyFileIsAtItsEndAtOnce) {
  a.put("EMPTY.DAT", "");
  open_file(table, "a:empty.dat", 1, ChannelMode::input);
  // The end is asked for before any read_byte, so the answer cannot depend on an earlier read.
  EXPECT_TRUE(at_end_of_file(table, 1));
  EXPECT_EQ(read_byte(table, 1), std::nullopt);
  close_file(table, 1);
}

TEST_F(ChannelsTest, ReadsCrossBlocksAndUnreadGivesTheLastByteAgain) {
  std::string data(1100, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
  a.put("LONG.DAT", data);
  open_file(table, "a:long.dat", 1, ChannelMode::input);
  std::string got;
  // 513 bytes are one full block and the first byte of the second, which is what brings the second
  // disk read.
  for (std::size_t i = 0; i < 513; ++i) got.push_back(static_cast<char>(*read_byte(table, 1)));
  EXPECT_EQ(disk.calls(DiskService::read), 2) << "one disk read per 512 bytes";
  unread_byte(table, 1);
  // The unread byte will come again from read_rest, so it is dropped here; otherwise got would
  // hold it twice.
  got.pop_back();
  got += read_rest();
  EXPECT_EQ(got, data);
  // Stepping back also works once the end has been met: the last byte, 'h' (1099 % 26 = 7), is
  // given again and then the end returns.
  unread_byte(table, 1);
  EXPECT_EQ(read_byte(table, 1), std::optional<std::uint8_t>(static_cast<std::uint8_t>(data.back())));
  EXPECT_TRUE(at_end_of_file(table, 1));
  close_file(table, 1);
}

TEST_F(ChannelsTest, ModeAndNumberErrorsOfTheTransfers) {
  a.put("IN.DAT", "abc");
  open_file(table, "a:in.dat", 1, ChannelMode::input);
  open_file(table, "a:out.dat", 2, ChannelMode::output);
  struct Case {
    const char* what;
    std::function<void()> call;
    int error;
  };
  // The wrong mode on an open channel is 54, except that reading from an output channel is 62.
  // Channel 3 is never opened, and like channel 0 it gives 52.
  const Case cases[] = {
      {"write to input", [&] { write_bytes(table, 1, "x"); }, 54},
      {"eof of output", [&] { at_end_of_file(table, 2); }, 54},
      {"read from output", [&] { read_byte(table, 2); }, 62},
      {"read closed", [&] { read_byte(table, 3); }, 52},
      {"write closed", [&] { write_bytes(table, 3, "x"); }, 52},
      {"eof closed", [&] { at_end_of_file(table, 3); }, 52},
      {"eof of channel 0", [&] { at_end_of_file(table, 0); }, 52},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.call), c.error) << c.what;
  close_all_files(table);
}

TEST_F(ChannelsTest, AFailedWriteOrCloseKeepsTheOldContents) {
  struct Case {
    const char* what;
    DiskService service;
    int nth;
    DosError error;
    bool fails_in_write;  // the error comes from write_bytes, not close_file
    int want;
  };
  // The 600 bytes written below make one block of 512 in write_bytes and leave 88 for close_file,
  // so write 1 fails in the former and write 2 in the latter. A fault with DosError::none stands
  // for a write that takes too few bytes, which also counts as a full disk, 61.
  const Case cases[] = {
      {"disk full on a block", DiskService::write, 1, DosError::disk_full, true, 61},
      {"short write on a block", DiskService::write, 1, DosError::none, true, 61},
      {"disk full on the last bytes", DiskService::write, 2, DosError::disk_full, false, 61},
      {"disk full while closing", DiskService::close, 1, DosError::disk_full, false, 61},
      {"write-protected on a block", DiskService::write, 1, DosError::write_protected, true, 70},
      {"device error while closing", DiskService::close, 1, DosError::general_failure, false, 57},
      {"the name refused at close", DiskService::close, 1, DosError::access_denied, false, 75},
      {"the folder gone at close", DiskService::close, 1, DosError::path_not_found, false, 76},
  };
  for (const Case& c : cases) {
    // Each row gets its own folder and disk, so nth counts from the row's first call and the old
    // record is there afresh.
    ScratchFolder folder;
    folder.put("VEZOVODA.DAT", "old record");
    HostDisk h({DriveMount{'A', folder.str()}}, 'A');
    FaultyDisk fd(h);
    ChannelTable t{fd, {}};
    fd.fail(c.service, c.nth, c.error);
    open_file(t, "a:vezovoda.dat", 1, ChannelMode::output);
    const int in_write = error_of([&] { write_bytes(t, 1, std::string(600, 'n')); });
    EXPECT_EQ(in_write, c.fails_in_write ? c.want : 0) << c.what;
    // An error already raised by write_bytes is not raised a second time by the close.
    const int in_close = error_of([&] { close_file(t, 1); });
    EXPECT_EQ(in_close, c.fails_in_write ? 0 : c.want) << c.what;
    EXPECT_FALSE(t.channels[1].open) << c.what;
    EXPECT_EQ(fd.open_handles(), 0) << c.what;
    // The old record survives even a failure in the close itself, so the new contents may take the
    // file's name only once everything has succeeded.
    EXPECT_EQ(folder.get("VEZOVODA.DAT"), "old record") << c.what;
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"VEZOVODA.DAT"})) << c.what;
  }
}

TEST_F(ChannelsTest, ReadFaultsRaiseAndLeaveTheChannelOpen) {
  a.put("IN.DAT", "abc");
  // The fault is set before the open, yet the open succeeds: the error belongs to the first
  // read_byte.
  disk.fail(DiskService::read, 1, DosError::media_error);
  open_file(table, "a:in.dat", 1, ChannelMode::input);
  EXPECT_EQ(error_of([&] { read_byte(table, 1); }), 72);
  EXPECT_TRUE(table.channels[1].open);
  // The failed read used up nothing, so trying again starts at the first byte.
  EXPECT_EQ(read_rest(), "abc");
  close_file(table, 1);
}

TEST_F(ChannelsTest, CloseAllFilesWritesWhatTheBuffersHold) {
  open_file(table, "a:one.dat", 1, ChannelMode::output);
  open_file(table, "a:two.dat", 7, ChannelMode::output);
  write_bytes(table, 1, "first");
  write_bytes(table, 7, "second");
  // Channel 1 is closed before channel 7, so the first close to fail is that of ONE.DAT. Unlike
  // close_file, close_all_files does not raise the error.
  disk.fail(DiskService::close, 1, DosError::disk_full);
  EXPECT_EQ(error_of([&] { close_all_files(table); }), 0);
  EXPECT_FALSE(a.has("ONE.DAT")) << "its close failed: nothing half-written";
  EXPECT_EQ(a.get("TWO.DAT"), "second") << "a failure does not stop the other closes";
  EXPECT_EQ(disk.open_handles(), 0);
}

}  // namespace
