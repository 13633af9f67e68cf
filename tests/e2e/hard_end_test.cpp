// A run ended outright on a drive that cannot make unnamed files (vfat,
// NFS): a second signal right after the first removes the file being
// written and still ends the log with an end line; the named file a killed
// run leaves goes at the next run that writes its target.

#include <gtest/gtest.h>

#include <csignal>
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

struct HardEndTest : ::testing::Test {
  ScratchFolder a;
  ScratchFolder c;
  ScratchFolder out;
  void SetUp() override {
    files_test::copy_sample_master(a.path());
    a.put("VORLA.EXE", std::string(1024 * 1024, 'V'));  // 256 slow blocks: a copy long enough to stop
  }
  e2e::RunOptions install(bool slow) const {
    e2e::RunOptions o;
    o.arguments = {"--drive", "A=" + a.str(), "--drive", "C=" + c.str(), "--keys", kNewInstallOnC,
                   "--log", out.str() + "/install.log"};
    o.directory = out.str();
    if (slow) {
      o.program = VEZOVODA_SLOW_DISK_BINARY;
      o.environment = {"VEZOVODA_SLOW_DISK_MS=10", "VEZOVODA_SLOW_DISK_NAMED=1"};
    }
    return o;
  }
  // The entries of C that are no DOS file: temporary files beside a target.
  std::vector<std::string> hidden() const {
    std::vector<std::string> names;
    for (const std::string& name : c.entries()) {
      if (name.starts_with(".")) names.push_back(name);
    }
    return names;
  }
  bool copying() const { return !hidden().empty(); }
};

TEST_F(HardEndTest, ASecondSignalRightAfterTheFirstLeavesNoFileBesideAndAnEndLine) {
  PtyTerminal t(install(true));
  ASSERT_TRUE(t.wait_for([&] { return copying(); }, e2e::Deadline(20000))) << "the copy of VORLA.EXE runs";
  // Two signals of one kind sent at once may arrive as one; two kinds
  // arrive both, the second while the first is acted on.
  t.send_signal(SIGTERM);
  t.send_signal(SIGINT);
  const std::optional<int> status = t.wait_exit();
  ASSERT_TRUE(status == 128 + SIGTERM || status == 128 + SIGINT) << status.value_or(-1);
  EXPECT_EQ(hidden(), std::vector<std::string>{}) << "nothing beside a target";
  EXPECT_FALSE(c.has("VORLA.EXE")) << "no copy that is not whole";
  const std::string log = out.get("install.log");
  ASSERT_TRUE(log.ends_with("\n")) << log;
  const std::string last = log.substr(log.rfind('\n', log.size() - 2) + 1);
  EXPECT_NE(last.find(" event=end status=" + std::to_string(*status) + " "), std::string::npos) << last;
  EXPECT_NE(last.find("message=\"a second signal ended the run at once\""), std::string::npos) << last;
}

TEST_F(HardEndTest, TheFileAKilledRunLeftGoesWhenTheNextRunWritesItsTarget) {
  {
    PtyTerminal t(install(true));
    ASSERT_TRUE(t.wait_for([&] { return copying(); }, e2e::Deadline(20000)));
    t.send_signal(SIGKILL);
    EXPECT_EQ(t.wait_exit(), std::optional<int>(128 + SIGKILL));
  }
  ASSERT_EQ(hidden().size(), 1u) << "what a killed run cannot help leaving";
  PtyTerminal again(install(false));
  EXPECT_EQ(again.wait_exit(e2e::Deadline(20000)), std::optional<int>(0));
  EXPECT_EQ(hidden(), std::vector<std::string>{});
  EXPECT_EQ(c.get("VORLA.EXE"), a.get("VORLA.EXE"));
}

}  // namespace
