// A long copy's progress: its text, when it shows and updates, its colours,
// and that no way out of the copy leaves it standing.

#include "files/copy_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/copy_file.h"
#include "host/drives/host_disk.h"
#include "runtime/run_time_error.h"
#include "setup/setup_state.h"
#include "support/faulty_disk.h"
#include "support/scratch_folder.h"
#include "support/test_runtime.h"

namespace {

using files_test::DiskService;
using files_test::FaultyDisk;
using files_test::ScratchFolder;
using test_support::TestRuntime;

constexpr std::uint64_t kMiB = 1024 * 1024;
const std::string kName("A:vorla.exe\0", 12);  // as the report prints it

TEST(ProgressText, NamePercentAndMiBOfTheTotal) {
  struct Case {
    std::uint64_t done;
    std::uint64_t total;
    std::string figures;  // after the name
  };
  const Case cases[] = {
      {110 * kMiB + kMiB / 5, 256 * kMiB, "  43%  110.2 of 256.0 MiB"},
      {0, 256 * kMiB, "   0%    0.0 of 256.0 MiB"},           // the figure keeps the total's width
      {256 * kMiB - 1, 256 * kMiB, "  99%  256.0 of 256.0 MiB"},  // rounded down: 100% only when done
      {256 * kMiB, 256 * kMiB, " 100%  256.0 of 256.0 MiB"},
      {5 * kMiB, 4 * kMiB, " 100%  4.0 of 4.0 MiB"},              // never past the total
      {0, 0, " 100%  0.0 of 0.0 MiB"},                            // an empty file is all there
      {kMiB / 2, 3 * kMiB / 2, "  33%  0.5 of 1.5 MiB"},
      {1000 * kMiB, 12000 * kMiB, "   8%   1000.0 of 12000.0 MiB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progress_text(kName, c.done, c.total), kName + c.figures) << c.done << " of " << c.total;
  }
}

// A copy from A to C whose every read takes read_ms on a fake clock; the
// overlay's shows and clears are recorded with their times.
struct ProgressTest : ::testing::Test {
  ScratchFolder a;
  ScratchFolder c;
  HostDisk host{{DriveMount{'A', a.str()}, DriveMount{'C', c.str()}}, 'A'};
  FaultyDisk disk{host};
  TestRuntime t{&disk};
  std::vector<std::int64_t> show_times;    // when the overlay was drawn
  std::vector<std::string> texts;          // what it read then
  std::int64_t read_ms = 30;

  void SetUp() override {
    disk.before_call = [this](DiskService service, int) {
      if (service == DiskService::read) t.clock.now += read_ms;
      // Each draw is seen by the next call: the display keeps the latest.
      if (t.display.overlay_count > static_cast<int>(show_times.size())) {
        show_times.push_back(t.clock.now - (service == DiskService::read ? read_ms : 0));
        std::string text;
        for (const Cell& cell : t.display.overlay->cells) text += static_cast<char>(cell.code);
        texts.push_back(text);
      }
    };
  }
  // copy_and_report of A:\VORLA.EXE (blocks 4096-byte reads) to C:\VORLA.EXE.
  void copy_blocks(int blocks) {
    a.put("VORLA.EXE", std::string(static_cast<std::size_t>(blocks) * 4096 - 100, 'x'));
    SetupState s;
    s.copy_source = kName;
    s.copy_dest = std::string("C:\\vorla.exe\0", 13);
    set_cursor(t.console(), 13, 1);
    copy_and_report(s.copy_source, s.copy_dest, s.copy_result, t.rt);
  }
};

TEST_F(ProgressTest, ALongCopyShowsFromHalfASecondAtMostTenTimesASecondAndIsGoneBeforeItsReport) {
  copy_blocks(40);  // 40 reads of 30 ms: 1.2 s
  ASSERT_FALSE(show_times.empty());
  EXPECT_GE(show_times.front(), 500);
  EXPECT_LT(show_times.front(), 500 + read_ms);
  for (std::size_t i = 1; i < show_times.size(); ++i) {
    EXPECT_GE(show_times[i] - show_times[i - 1], 100) << "update " << i;
  }
  EXPECT_GE(show_times.size(), 5u) << "it is updated while the copy runs";
  EXPECT_NE(texts.front(), texts.back());
  EXPECT_EQ(texts.front().substr(0, 12), kName);
  EXPECT_FALSE(t.display.overlay.has_value()) << "gone once the copy ended";
  EXPECT_EQ(t.row(13).substr(24), std::string("A:vorla.exe") + '\0' + " copied correctly.");
}

// For a frontend that tells the progress in words: how far, and how long it ran.
TEST_F(ProgressTest, TheOverlayCarriesTheCopysShareAndItsRunningTime) {
  std::vector<CopyShare> shares;
  disk.before_call = [this, &shares](DiskService service, int) {
    if (service == DiskService::read) t.clock.now += read_ms;
    if (t.display.overlay_count > static_cast<int>(shares.size())) {
      ASSERT_TRUE(t.display.overlay->copy.has_value());
      shares.push_back(*t.display.overlay->copy);
    }
  };
  copy_blocks(40);
  ASSERT_GE(shares.size(), 5u);
  for (std::size_t i = 0; i < shares.size(); ++i) {
    EXPECT_GE(shares[i].running_ms, 500) << i;
    EXPECT_LE(shares[i].running_ms, 40 * read_ms) << i;
    EXPECT_GE(shares[i].percent, 0) << i;
    EXPECT_LE(shares[i].percent, 100) << i;
    if (i > 0) {
      EXPECT_GT(shares[i].running_ms, shares[i - 1].running_ms) << i;
      EXPECT_GE(shares[i].percent, shares[i - 1].percent) << i;
    }
  }
  // 40 reads of 30 ms: at 0.5 s about 41% is across.
  EXPECT_NEAR(shares.front().percent, 41, 4);
}

TEST_F(ProgressTest, ACopyShorterThanHalfASecondShowsNone) {
  copy_blocks(16);  // 16 reads of 30 ms: 0.48 s
  EXPECT_EQ(t.display.overlay_count, 0);
}

TEST_F(ProgressTest, ItStandsWhereTheReportWillInTheCoveredCellsBackgroundAndTheCurrentForeground) {
  set_colors(t.console(), 14, 1, std::nullopt);
  clear_screen(t.console());
  // A cell of another background under the overlay keeps its own background.
  set_cursor(t.console(), 13, 30);
  set_colors(t.console(), 7, 4, std::nullopt);
  print_text(t.console(), "x", LineEnd::no);
  set_colors(t.console(), 26, 1, std::nullopt);  // blinking light green on blue
  a.put("VORLA.EXE", std::string(40 * 4096, 'x'));
  disk.before_call = [this](DiskService service, int) {
    if (service == DiskService::read) t.clock.now += 30;
    if (t.display.overlay && show_times.empty()) {
      show_times.push_back(t.clock.now);
      const Overlay& o = *t.display.overlay;
      EXPECT_EQ(o.row, 13);
      EXPECT_EQ(o.column, 25);
      ASSERT_GT(o.cells.size(), 6u);
      EXPECT_EQ(o.cells[0].attribute, 0x80 | 0x10 | 10);
      EXPECT_EQ(o.cells[5].attribute, 0x80 | 0x40 | 10) << "column 30's red background";
      EXPECT_EQ(t.rt.console.grid.at(13, 30).code, 'x') << "the cells themselves are untouched";
    }
  };
  SetupState s;
  s.copy_source = kName;
  s.copy_dest = std::string("C:\\vorla.exe\0", 13);
  set_cursor(t.console(), 13, 1);
  copy_and_report(s.copy_source, s.copy_dest, s.copy_result, t.rt);
  EXPECT_FALSE(show_times.empty());
}

TEST_F(ProgressTest, AFaultOfTheDiskMidCopyTakesTheOverlayAwayBeforeTheStop) {
  disk.fail(DiskService::write, 30, DosError::drive_not_ready);
  EXPECT_EQ(test_support::error_of([&] { copy_blocks(40); }), 71);
  EXPECT_GT(t.display.overlay_count, 0);
  EXPECT_FALSE(t.display.overlay.has_value());
  EXPECT_FALSE(c.has("VORLA.EXE"));
}

}  // namespace
