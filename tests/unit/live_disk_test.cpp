// The disk of the running program: the screen is current before each call,
// and an ending signal stops the program at the calls that may stop it.

#include "runtime/live_disk.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "host/signals/ending_signals.h"
#include "host/drives/host_disk.h"
#include "support/faulty_disk.h"
#include "support/scratch_folder.h"
#include "support/test_runtime.h"

namespace {

using files_test::DiskService;
using files_test::FaultyDisk;
using files_test::ScratchFolder;
using test_support::TestRuntime;

// A call passes from disk through counted to host, which works on the scratch folder as drive A.
// Each layer refers to the one declared before it, so the order must stay.
struct LiveDiskTest : ::testing::Test {
  ScratchFolder a;
  HostDisk host{{DriveMount{'A', a.str()}}, 'A'};
  FaultyDisk counted{host};
  LiveDisk disk{counted};
  TestRuntime t{&disk};

  void SetUp() override {
    a.put("FILE.TXT", "some bytes");
    // The disk exists before the runtime that is given it, so it can learn of the console only
    // here.
    disk.show_before_calls(t.rt.console);
  }
  // The noted signal outlives the test's objects. Clearing it here also covers a test that an
  // ASSERT ended early.
  void TearDown() override { forget_ending_signal(); }
  // What the display shows on row 1, as text.
  std::string shown_row1() const { return test_support::row_text(t.display.shown, 1).substr(0, 10); }
};

TEST_F(LiveDiskTest, PrintsAreOnTheScreenWhenTheCallStartsAndARunOfThemIsOneUpdate) {
  std::string seen_at_open;
  // This hook sits below the live disk, so it sees the display as it is when the call arrives
  // there.
  counted.before_call = [&](DiskService service, int) {
    if (service == DiskService::open_read) seen_at_open = shown_row1();
  };
  print_text(t.console(), "first", LineEnd::no);
  print_text(t.console(), " more", LineEnd::no);
  DosHandle h = -1;
  ASSERT_EQ(disk.open_read("A:\\FILE.TXT", h), DosError::none);
  EXPECT_EQ(seen_at_open, "first more");
  EXPECT_EQ(t.display.show_count, 1) << "two prints, one update";

  // Nothing new: the calls cost no update at all.
  std::uint8_t buffer[4];
  std::size_t count = 0;
  ASSERT_EQ(disk.read(h, buffer, count), DosError::none);
  ASSERT_EQ(disk.close(h), DosError::none);
  EXPECT_EQ(t.display.show_count, 1);

  // A cursor move or a border change alone is a change too.
  set_cursor(t.console(), 5, 5);
  ASSERT_EQ(disk.open_read("A:\\FILE.TXT", h), DosError::none);
  EXPECT_EQ(t.display.show_count, 2);
  EXPECT_EQ(t.display.cursor.row, 5);
  // Only the border changes; nullopt leaves both text colours alone. The discard that follows must
  // show it too.
  set_colors(t.console(), std::nullopt, std::nullopt, 3);
  disk.discard(h);
  EXPECT_EQ(t.display.show_count, 3);
  EXPECT_EQ(t.display.border, 3);
}

TEST_F(LiveDiskTest, AnEndingSignalStopsTheCallsThatMayStopAndNeverACloseOrDiscard) {
  DosHandle in = -1;
  DosHandle out = -1;
  ASSERT_EQ(disk.open_read("A:\\FILE.TXT", in), DosError::none);
  ASSERT_EQ(disk.create("A:\\NEW.TXT", out), DosError::none);
  // Both files are opened first, because with a signal noted open_read and create would stop as
  // well. Noting it raises nothing, so the test needs no handler.
  note_ending_signal(SIGTERM);
  // Printed but not yet shown: the first stopped call has to bring it to the screen before it
  // throws.
  print_text(t.console(), "last words", LineEnd::no);

  struct Call {
    const char* what;
    std::function<void()> run;
  };
  std::uint8_t buffer[4] = {};
  std::size_t count = 0;
  DosHandle h = -1;
  DosFileTime time;
  std::uint64_t size = 0;
  const Call stopping[] = {
      {"open_read", [&] { disk.open_read("A:\\FILE.TXT", h); }},
      {"create", [&] { disk.create("A:\\OTHER.TXT", h); }},
      {"read", [&] { disk.read(in, buffer, count); }},
      {"write", [&] { disk.write(out, buffer, count); }},
      {"get_time", [&] { disk.get_time(in, time); }},
      {"get_size", [&] { disk.get_size(in, size); }},
      {"set_time", [&] { disk.set_time(out, time); }},
      {"copy_range", [&] { disk.copy_range(in, out, 4096, size); }},
  };
  // The signal stays noted after a throw, so each call in the list must stop, not just the first.
  for (const Call& call : stopping) {
    try {
      call.run();
      ADD_FAILURE() << call.what << " did not stop";
    } catch (const EndingSignal& e) {
      EXPECT_EQ(e.number, SIGTERM) << call.what;
    }
  }
  EXPECT_EQ(shown_row1(), "last words") << "the screen is shown before the stop";
  // The single open and create are those made before the signal.
  EXPECT_EQ(counted.calls(DiskService::open_read), 1) << "the stopped calls never reached the disk";
  EXPECT_EQ(counted.calls(DiskService::create), 1);
  EXPECT_EQ(counted.calls(DiskService::read), 0);
  EXPECT_EQ(counted.calls(DiskService::copy_range), 0) << "a copy stops before its next piece";

  // The signal is still noted here, yet both handles must be released, and discarding the new file
  // also removes it from the folder.
  disk.discard(out);
  EXPECT_EQ(disk.close(in), DosError::none);
  EXPECT_FALSE(a.has("NEW.TXT"));
  EXPECT_EQ(counted.open_handles(), 0);
}

}  // namespace
