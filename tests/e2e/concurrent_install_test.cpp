// Two installations at once: the second that meets a drive the first is
// writing stops with status 2 and says so, and the first's files stay whole.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "support/sample_master.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using e2e::PtyTerminal;
using files_test::ScratchFolder;

const std::string kNewInstallOnC = std::string(VEZOVODA_SOURCE_DIR) + "/examples/new-install-c.keys";

// Drive A a copy of the sample master copy, drive C empty, the
// logs in a folder of their own.
struct ConcurrentInstallTest : ::testing::Test {
  ScratchFolder a;
  ScratchFolder c;
  ScratchFolder out;
  void SetUp() override {
    files_test::copy_sample_master(a.path());
  }
  e2e::RunOptions install(const std::string& log) const {
    e2e::RunOptions o;
    o.arguments = {"--drive", "A=" + a.str(), "--drive", "C=" + c.str(), "--keys", kNewInstallOnC,
                   "--log", out.str() + "/" + log};
    o.directory = out.str();
    return o;
  }
  // True while some process holds the lock of drive C's folder.
  bool c_is_locked() const {
    const int fd = ::open(c.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
  }
  // The log's end line.
  std::string end_line(const std::string& log) const {
    const std::string text = out.get(log);
    const std::size_t at = text.rfind(" event=end ");
    return at == std::string::npos ? std::string() : text.substr(text.rfind('\n', at) + 1);
  }
};

TEST_F(ConcurrentInstallTest, ARunThatMeetsAHeldDriveStopsWithStatus2AndNamesTheHolder) {
  // Another installation's lock, as it takes it: on the folder itself.
  const int held = ::open(c.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const std::string master_record = a.get("VEZOVODA.DAT");
  {
    PtyTerminal t(install("second.log"));
    EXPECT_EQ(t.wait_exit(e2e::Deadline(20000)), std::optional<int>(2)) << t.dump();
  }
  const std::string end = end_line("second.log");
  EXPECT_NE(end.find("status=2"), std::string::npos) << end;
  EXPECT_NE(end.find("drive C (" + fs::canonical(c.path()).string() + ") is being written by another installation"),
            std::string::npos)
      << end;
  EXPECT_NE(end.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << end;
  EXPECT_TRUE(fs::is_empty(c.path())) << "nothing written";
  EXPECT_EQ(a.get("VEZOVODA.DAT"), master_record) << "nor on drive A, which was free";
  ::close(held);
  PtyTerminal again(install("third.log"));
  EXPECT_EQ(again.wait_exit(e2e::Deadline(20000)), std::optional<int>(0)) << "once the lock is gone";
  EXPECT_EQ(c.get("VORLA.EXE"), a.get("VORLA.EXE"));
}

TEST_F(ConcurrentInstallTest, TwoRunsOnOneDriveCTheSecondStopsAndTheFirstsFilesAreWhole) {
  a.put("VORLA.EXE", std::string(1024 * 1024, 'V'));  // 256 slow blocks: the first holds C for seconds
  e2e::RunOptions slow = install("first.log");
  slow.program = VEZOVODA_SLOW_DISK_BINARY;
  slow.environment = {"VEZOVODA_SLOW_DISK_MS=15"};
  PtyTerminal first(slow);
  ASSERT_TRUE(first.wait_for([&] { return c_is_locked(); }, e2e::Deadline(20000))) << first.dump();
  PtyTerminal second(install("second.log"));
  EXPECT_EQ(second.wait_exit(e2e::Deadline(20000)), std::optional<int>(2)) << second.dump();
  EXPECT_FALSE(first.wait_exit(std::chrono::milliseconds(0)).has_value()) << "the first still writes";
  EXPECT_NE(end_line("second.log").find("is being written by another installation"), std::string::npos)
      << end_line("second.log");
  EXPECT_EQ(first.wait_exit(e2e::Deadline(60000)), std::optional<int>(0)) << first.dump();
  EXPECT_EQ(c.get("VORLA.EXE"), a.get("VORLA.EXE"));
  EXPECT_EQ(c.entries(), (std::vector<std::string>{"PURNO.DAT", "VEZOVODA.DAT", "VORLA.DAT", "VORLA.EXE"}));
}

}  // namespace
