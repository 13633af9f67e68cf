// What an installation flushes to the disk, seen by strace: every file it
// writes is flushed before it takes its name (never half-written after a
// crash), and the folder only of the files it reports as copied. The
// records written through a channel need no flush of their folder, which
// on a journalling file system is a commit of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/sample_master.h"
#include "support/scratch_folder.h"

namespace {

using files_test::ScratchFolder;

const std::string kNewInstallOnC = std::string(VEZOVODA_SOURCE_DIR) + "/examples/new-install-c.keys";

// The path strace -y shows for the descriptor of each fsync, in call order.
std::vector<std::string> flushed_paths(const std::string& trace) {
  std::vector<std::string> paths;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const std::size_t call = line.find("fsync(");
    if (call == std::string::npos) continue;
    const std::size_t open = line.find('<', call);
    const std::size_t close = line.find('>', open);  // a file without a name yet: <…/#123>(deleted)
    if (open == std::string::npos || close == std::string::npos) continue;
    paths.push_back(line.substr(open + 1, close - open - 1));
  }
  return paths;
}

TEST(DiskFlush, ANewInstallationFlushesEachFileAndTheFolderOfEachCopy) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh)";
  ScratchFolder a;
  ScratchFolder c;
  ScratchFolder out;
  files_test::copy_sample_master(a.path());
  const std::string trace = out.str() + "/trace.txt";
  // The leak check of a sanitizer build cannot run under ptrace.
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 /usr/bin/strace -f -qq -y -e trace=fsync,fdatasync,syncfs,sync -o '" + trace + "' '" +
                              VEZOVODA_BINARY + "' --drive A='" + a.str() + "' --drive C='" + c.str() +
                              "' --keys '" + kNewInstallOnC + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_EQ(c.entries(), (std::vector<std::string>{"PURNO.DAT", "VEZOVODA.DAT", "VORLA.DAT", "VORLA.EXE"}));

  // strace names a descriptor by its resolved path: a temporary folder may lie behind a link.
  const std::string folder_a = std::filesystem::canonical(a.path()).string();
  const std::string folder_c = std::filesystem::canonical(c.path()).string();
  std::map<std::string, int> folders;  // flushes of each drive's folder
  int files = 0;                       // flushes of anything else: the files being written
  for (const std::string& path : flushed_paths(trace)) {
    if (path == folder_a || path == folder_c) {
      ++folders[path];
    } else {
      ++files;
    }
  }
  // Two records on A (the installed copy's, then the reset one) and four copies to C.
  EXPECT_EQ(files, 6);
  EXPECT_EQ(folders[folder_c], 4) << "one flush of C after each copy, before its report";
  EXPECT_EQ(folders[folder_a], 0) << "the records on A are whole without a flush of their folder";
}

}  // namespace
