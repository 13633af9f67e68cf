// The transfer as a user watches it on a disk whose every call takes a set
// time: the copy screen and each report row while later copies still run,
// the progress of a long copy, a failed copy's row, and an ending signal
// in the middle of a copy.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "e2e/pty_terminal.h"
#include "support/scratch_folder.h"

namespace {

using e2e::PtyTerminal;
namespace fs = std::filesystem;

constexpr int kCopyRow = 12;
constexpr int kFirstReportRow = 13;
constexpr int kReportColumn = 25;
const std::string kCopying = "Copying files to new drive.";

struct LiveScreenTest : ::testing::Test {
  files_test::ScratchFolder a;
  files_test::ScratchFolder c;

  // A master copy whose VORLA.EXE has exe_bytes.
  void master(std::size_t exe_bytes) {
    a.put("VORLA.EXE", std::string(exe_bytes, 'V'));
    a.put("VEZOVODA.DAT", "N\r\nN\r\n0\r\n7\r\n7\r\n0\r\n0\r\n15\r\nMaster text\r\n");
    a.put("PURNO.DAT", "purno\r\n");
    a.put("VORLA.DAT", "HEADER\r\n1,2,3,4,5,6\r\n");
  }
  // Starts the program on the slow disk and answers up to the colour
  // confirmation's y, which starts the transfer.
  std::unique_ptr<PtyTerminal> start_transfer(int disk_ms, std::vector<std::string> more_arguments = {}) {
    e2e::RunOptions o;
    o.program = VEZOVODA_SLOW_DISK_BINARY;
    o.arguments = {"--drive", "A=" + a.str(), "--drive", "C=" + c.str()};
    o.arguments.insert(o.arguments.end(), more_arguments.begin(), more_arguments.end());
    o.directory = a.str();
    o.environment = {"VEZOVODA_SLOW_DISK_MS=" + std::to_string(disk_ms)};
    auto t = std::make_unique<PtyTerminal>(o);
    EXPECT_TRUE(t->wait_for_key_wait()) << t->dump();
    for (const char* keys : {"y\r", "n\r", "c", "\r", "2\r", "4\r", "3\r", "12\r"}) {
      for (const char* k = keys; *k != '\0'; ++k) t->type(std::string(1, *k));
    }
    EXPECT_TRUE(t->wait_for_text("Are the selected colors okay?")) << t->dump();
    t->send("y");
    return t;
  }
  // Row 13 onwards from column 25, to the end of the row, less trailing blanks.
  static std::string report_row(const PtyTerminal& t, int row) {
    std::string text = t.text_at(row, kReportColumn, 80 - kReportColumn + 1);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  static bool running(PtyTerminal& t) { return !t.wait_exit(std::chrono::milliseconds(0)).has_value(); }
};

TEST_F(LiveScreenTest, TheCopyScreenTheProgressAndEachReportRowAppearWhileTheCopiesRun) {
  master(192 * 1024);  // 48 blocks: about 100 slow calls, two seconds
  auto t = start_transfer(20);
  ASSERT_TRUE(t->wait_for([&] { return t->text_at(kCopyRow, kReportColumn, 27) == kCopying; })) << t->dump();
  EXPECT_TRUE(running(*t));

  // The progress stands where the first report will, and changes as it goes.
  std::set<std::string> progress;
  const std::string report = "A:vorla.exe  copied correctly.";
  ASSERT_TRUE(t->wait_for([&] {
    const std::string row = report_row(*t, kFirstReportRow);
    if (row.find('%') != std::string::npos) progress.insert(row);
    return row == report;
  })) << t->dump();
  ASSERT_FALSE(progress.empty()) << "no progress was seen";
  EXPECT_GE(progress.size(), 2u) << "the progress is updated";
  const std::string first = *progress.begin();
  EXPECT_EQ(first.substr(0, 12), "A:vorla.exe ") << first;
  EXPECT_NE(first.find(" of 0.2 MiB"), std::string::npos) << first;
  // Its row is exactly the report now: the longer progress left nothing behind.
  EXPECT_EQ(report_row(*t, kFirstReportRow), report);
  EXPECT_TRUE(running(*t)) << "the row is seen while the later copies run";

  ASSERT_TRUE(t->wait_for([&] { return report_row(*t, kFirstReportRow + 1) == "A:vezovoda.dat  copied correctly."; }))
      << t->dump();
  EXPECT_TRUE(running(*t));
  EXPECT_EQ(t->wait_exit(), std::optional<int>(0));
  EXPECT_TRUE(t->wait_for_text("File transfer is now completed.")) << t->dump();
}

TEST_F(LiveScreenTest, AFailedCopysRowIsSeenBeforeTheFramedScreen) {
  master(100);
  c.put("VORLA.EXE", "read-only old copy");
  fs::permissions(c.path() / "VORLA.EXE", fs::perms::owner_read | fs::perms::group_read);
  auto t = start_transfer(20);
  ASSERT_TRUE(t->wait_for([&] {
    return report_row(*t, kFirstReportRow) == "A:vorla.exe  failed to copy correctly";
  })) << t->dump();
  EXPECT_TRUE(running(*t));
  EXPECT_EQ(t->wait_exit(), std::optional<int>(4));
  EXPECT_EQ(c.get("VORLA.EXE"), "read-only old copy");
}

TEST_F(LiveScreenTest, AResizeDuringTheCopiesIsFollowedWhileTheyRun) {
  master(2 * 1024 * 1024);  // 512 blocks of 3 ms calls: three seconds
  auto t = start_transfer(3);
  ASSERT_TRUE(t->wait_for([&] { return report_row(*t, kFirstReportRow).find('%') != std::string::npos; }))
      << t->dump();
  t->resize(20, 60);
  EXPECT_TRUE(t->wait_for_text("Please make the terminal")) << t->dump();
  EXPECT_TRUE(running(*t));
  t->resize(25, 80);
  EXPECT_TRUE(t->wait_for([&] { return t->text_at(kCopyRow, kReportColumn, 27) == kCopying; })) << t->dump();
  EXPECT_EQ(t->wait_exit(e2e::Deadline(30000)), std::optional<int>(0));
  EXPECT_EQ(c.get("VORLA.EXE"), a.get("VORLA.EXE"));
  EXPECT_TRUE(t->wait_for_text("File transfer is now completed.")) << t->dump();
}

TEST_F(LiveScreenTest, SigtermMidCopyLeavesTheFinalScreenAndNoFileBehind) {
  master(1024 * 1024);  // 256 blocks of slow calls: long enough to be stopped
  auto t = start_transfer(10);
  ASSERT_TRUE(t->wait_for([&] { return report_row(*t, kFirstReportRow).find('%') != std::string::npos; }))
      << "the copy runs\n" << t->dump();
  t->send_signal(SIGTERM);
  EXPECT_EQ(t->wait_exit(), std::optional<int>(128 + SIGTERM));
  EXPECT_FALSE(t->on_alternate_screen()) << t->dump();
  EXPECT_TRUE(t->wait_for_text(kCopying)) << "the copy screen is the final screen\n" << t->dump();
  EXPECT_TRUE(t->line_mode());
  EXPECT_TRUE(fs::is_empty(c.path())) << "no copy, no temporary file";
}

TEST_F(LiveScreenTest, SighupMidCopyCleansUpAndWritesNothing) {
  master(1024 * 1024);
  auto t = start_transfer(10);
  ASSERT_TRUE(t->wait_for([&] { return report_row(*t, kFirstReportRow).find('%') != std::string::npos; }))
      << t->dump();
  t->send_signal(SIGHUP);
  EXPECT_EQ(t->wait_exit(), std::optional<int>(128 + SIGHUP));
  EXPECT_TRUE(t->on_alternate_screen()) << "not even the screen library's farewell";
  EXPECT_TRUE(fs::is_empty(c.path()));
}

TEST_F(LiveScreenTest, AnUnattendedRunStoppedInTheTransferWritesItsScreenAndLeavesNoFile) {
  master(1024 * 1024);
  files_test::ScratchFolder out;
  out.put("install.keys", "y{Enter}n{Enter}c{Enter}2{Enter}4{Enter}3{Enter}12{Enter}y");
  e2e::RunOptions o;
  o.program = VEZOVODA_SLOW_DISK_BINARY;
  o.arguments = {"--drive", "A=" + a.str(), "--drive", "C=" + c.str(), "--keys", out.str() + "/install.keys",
                 "--screen-out", out.str() + "/screen.txt"};
  o.directory = a.str();
  o.environment = {"VEZOVODA_SLOW_DISK_MS=10"};
  PtyTerminal t(o);
  // The installed record on drive A is written just before the copies start.
  ASSERT_TRUE(t.wait_for([&] { return a.get("VEZOVODA.DAT").starts_with("C\r\n"); })) << "the transfer began";
  t.send_signal(SIGTERM);
  EXPECT_EQ(t.wait_exit(), std::optional<int>(128 + SIGTERM));
  EXPECT_TRUE(fs::is_empty(c.path()));
  EXPECT_NE(out.get("screen.txt").find(kCopying), std::string::npos) << out.get("screen.txt");
}

TEST_F(LiveScreenTest, NoProgressLeavesTheProgressOutAndTheReportRowsIn) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool progress;  // the overlay's bytes reach the terminal
  };
  const Case cases[] = {
      {"by default the progress shows", {}, true},
      {"--no-progress", {"--no-progress"}, false},
  };
  for (const Case& run : cases) {
    for (const fs::directory_entry& e : fs::directory_iterator(c.path())) fs::remove_all(e.path());  // a new installation each time
    master(192 * 1024);  // long enough for the progress to show
    auto t = start_transfer(20, run.arguments);
    ASSERT_TRUE(t->wait_for_text("A:vorla.exe  copied correctly.", e2e::Deadline(30000))) << run.what << "\n"
                                                                                         << t->dump();
    const std::string& raw = t->raw_output();
    const std::size_t copying = raw.find("Copying files");
    ASSERT_NE(copying, std::string::npos) << run.what;
    EXPECT_EQ(raw.find(" MiB", copying) != std::string::npos, run.progress) << run.what;
    EXPECT_EQ(raw.find("%", copying) != std::string::npos, run.progress) << run.what;
    t->send_signal(SIGTERM);
    t->wait_exit();
  }
}

}  // namespace
