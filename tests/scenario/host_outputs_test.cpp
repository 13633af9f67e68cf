// The files of --record and --screen-out, written at the end of a whole run
// in-process: whole or not at all, as every file the program writes.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "runtime/exit_status.h"
#include "support/file_size_limit.h"
#include "support/sample_master.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using files_test::FileSizeLimit;
using files_test::ScratchFolder;

// Drive A a copy of the sample master copy, C an empty folder, and a folder
// outside the drives for the response file and the outputs.
struct Machine {
  ScratchFolder a;
  ScratchFolder c;
  ScratchFolder out;
  Machine() {
    files_test::copy_sample_master(a.path());
    // A new installation on C, after a line typed and erased ten times: the
    // record of these keys is longer than the dump's limit below.
    std::string keys;
    for (int i = 0; i < 10; ++i) keys += std::string(200, 'x') + "{Esc}";
    keys += "y{Enter}n{Enter}c{Enter}15{Enter}1{Enter}1{Enter}14{Enter}y";
    out.put("run.keys", keys);
  }
  int run(const std::string& option, const std::string& file) const {
    std::vector<std::string> args = {"vezovoda", "--drive", "A=" + a.str(), "--drive", "C=" + c.str(),
                                     "--keys", out.str() + "/run.keys", option, file};
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    return program_main(static_cast<int>(argv.size()), argv.data());
  }
};

// Far below a screen dump (about 6 KiB) or the record of the keys above
// (about 2 KiB), far above each file the installation itself writes.
constexpr rlim_t kRoomForTheInstallation = 1000;

const char* const kOutputOptions[] = {"--screen-out", "--record"};

TEST(HostOutputs, AFileThatCannotBeWrittenInFullKeepsWhatItHeld) {
  for (const std::string option : kOutputOptions) {
    SCOPED_TRACE(option);
    Machine m;
    m.out.put("old.txt", "what the file held before\n");
    int status = 0;
    {
      FileSizeLimit limit(kRoomForTheInstallation);
      status = m.run(option, m.out.str() + "/old.txt");
    }
    EXPECT_EQ(status, kExitOutputFailed);
    EXPECT_TRUE(m.c.has("VORLA.EXE")) << "the installation itself was done";
    EXPECT_EQ(m.out.get("old.txt"), "what the file held before\n");
    EXPECT_EQ(m.out.entries(), (std::vector<std::string>{"old.txt", "run.keys"})) << "nothing left beside it";
  }
}

TEST(HostOutputs, ANewFileThatCannotBeWrittenInFullIsNotLeft) {
  for (const std::string option : kOutputOptions) {
    SCOPED_TRACE(option);
    Machine m;
    int status = 0;
    {
      FileSizeLimit limit(kRoomForTheInstallation);
      status = m.run(option, m.out.str() + "/new.txt");
    }
    EXPECT_EQ(status, kExitOutputFailed);
    EXPECT_EQ(m.out.entries(), (std::vector<std::string>{"run.keys"}));
  }
}

TEST(HostOutputs, AWrittenFileReplacesTheOldOneAndKeepsItsPermissions) {
  for (const std::string option : kOutputOptions) {
    SCOPED_TRACE(option);
    Machine m;
    m.out.put("old.txt", "old\n");
    fs::permissions(m.out.path() / "old.txt", fs::perms(0640));
    EXPECT_EQ(m.run(option, m.out.str() + "/old.txt"), kExitNormal);
    const std::string text = m.out.get("old.txt");
    EXPECT_NE(text, "old\n");
    if (option == "--screen-out") {
      EXPECT_NE(text.find("File transfer is now completed."), std::string::npos);
    } else {
      EXPECT_NE(text.find("{Esc}"), std::string::npos);
    }
    EXPECT_EQ(fs::status(m.out.path() / "old.txt").permissions(), fs::perms(0640));
    EXPECT_EQ(m.out.entries(), (std::vector<std::string>{"old.txt", "run.keys"}));
  }
}

TEST(HostOutputs, AFileThatIsNoPlainFileIsWrittenAsItIs) {
  // /dev/null, a terminal or a pipe cannot be replaced; they take the text.
  for (const std::string option : kOutputOptions) {
    SCOPED_TRACE(option);
    Machine m;
    EXPECT_EQ(m.run(option, "/dev/null"), kExitNormal);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
  }
}

}  // namespace
