// A whole new installation and a whole upgrade, typed into a real terminal.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "e2e/pty_terminal.h"
#include "support/scratch_folder.h"

namespace {

using e2e::PtyTerminal;
using e2e::RunOptions;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

// Nine CR LF fields. The accent, 11, differs from the 15 that the run writes back to drive A, so
// the reset shows up in the final comparison.
const std::string kMasterRecord = "N\r\nN\r\n0\r\n1207\r\n7\r\n0\r\n0\r\n11\r\nMaster text\r\n";

// Drive A with a master copy, dated long ago, and an empty drive C.
struct Scratch {
  files_test::ScratchFolder a;
  files_test::ScratchFolder c;
  Scratch() {
    a.put("VORLA.EXE", "placeholder program");
    a.put("VEZOVODA.DAT", kMasterRecord);
    a.put("PURNO.DAT", "purno\r\n");
    a.put("VORLA.DAT", "HEADER\r\n1,2,3,4,5,6\r\n");
    for (const char* name : {"VORLA.EXE", "VEZOVODA.DAT", "PURNO.DAT", "VORLA.DAT"}) {
      // A freshly written copy would carry the current time, so one fixed time on all four files
      // lets a test tell whether a copy kept its date.
      fs::last_write_time(a.path() / name, fs::file_time_type(std::chrono::seconds(1'000'000'000)));
    }
  }
  // The terminal runs on this object's folders, so the Scratch must outlive it. A missing first
  // question is recorded as a failure, but the terminal is still returned.
  std::unique_ptr<PtyTerminal> start() {
    RunOptions o;
    o.arguments = {"--drive", "A=" + a.str(), "--drive", "C=" + c.str()};
    o.directory = a.str();
    auto t = std::make_unique<PtyTerminal>(o);
    EXPECT_TRUE(t->wait_for_text("Do you have a color monitor (Y/N)...?")) << t->dump();
    return t;
  }
};

// Types an answer and Enter, then waits for the program to ask again.
void answer(PtyTerminal& t, const std::string& text) {
  // Empty text sends Enter alone, which at the directory question means the root.
  if (!text.empty()) t.type(text);
  t.type(keys::kEnter);
}

// The four colours 2, 4, 3, 12, confirmed, then the end of the program.
void choose_colours_and_finish(PtyTerminal& t) {
  // A failed ASSERT here leaves only this helper; the calling test carries on with its file
  // checks.
  ASSERT_TRUE(t.wait_for_text("Select foreground color (0-15)...")) << t.dump();
  for (const char* colour : {"2", "4", "3", "12"}) answer(t, colour);
  ASSERT_TRUE(t.wait_for_text("Are the selected colors okay?")) << t.dump();
  t.send("y");
  EXPECT_EQ(t.wait_exit(), std::optional<int>(0)) << t.dump();
}

// The master record after the run: N, N become C, Y and the colours 7, 0, 0, 11 become 2, 4, 3,
// 12, while 0, 1207 and the text carry over.
const std::string kInstalledRecord = "C\r\nY\r\n0\r\n1207\r\n2\r\n4\r\n3\r\n12\r\nMaster text\r\n";

TEST(InstallationInATerminal, NewInstallationOnC) {
  Scratch machine;
  auto t = machine.start();
  answer(*t, "y");
  ASSERT_TRUE(t->wait_for_text("Do you have and existing copy of the zandorimatic (Y/N)...?"))
      << t->dump();
  answer(*t, "n");
  // The drive question takes a single key, so no Enter follows it.
  t->type("c");
  ASSERT_TRUE(t->wait_for_text("In which directory shall I put it?")) << t->dump();
  answer(*t, "");
  choose_colours_and_finish(*t);
  for (const char* name : {"VORLA.EXE", "PURNO.DAT", "VORLA.DAT"}) {
    EXPECT_EQ(machine.c.get(name), machine.a.get(name)) << name;
    EXPECT_EQ(fs::last_write_time(machine.c.path() / name), fs::last_write_time(machine.a.path() / name))
        << name;
  }
  EXPECT_EQ(machine.c.get("VEZOVODA.DAT"), kInstalledRecord);
  EXPECT_EQ(machine.a.get("VEZOVODA.DAT"),
            "N\r\nN\r\n0\r\n1207\r\n7\r\n0\r\n0\r\n15\r\nMaster text\r\n");
}

TEST(InstallationInATerminal, UpgradeOfAnInstalledCopyOnC) {
  Scratch machine;
  machine.c.put("APP/VORLA.DAT", "INSTALLED\r\n9,9,9,9,9,9\r\n");
  // 55 and "Installed" differ from the master's 1207 and "Master text", so the final record shows
  // which of the two it was built from.
  machine.c.put("APP/VEZOVODA.DAT", "C\r\nN\r\n0\r\n55\r\n7\r\n0\r\n0\r\n15\r\nInstalled\r\n");
  // Taken before the program starts, to prove later that the data file was not rewritten.
  const auto data_time = fs::last_write_time(machine.c.path() / "APP/VORLA.DAT");
  auto t = machine.start();
  answer(*t, "y");
  ASSERT_TRUE(t->wait_for_text("Do you have and existing copy")) << t->dump();
  answer(*t, "y");
  ASSERT_TRUE(t->wait_for_text("Which drive is the existing copy of zandorimatic on (B,C,D)...?"))
      << t->dump();
  t->type("c");
  ASSERT_TRUE(t->wait_for_text("In which directory will I find it?")) << t->dump();
  // Typed in lower case although the folder is APP, so the lookup has to ignore case.
  answer(*t, "app");
  choose_colours_and_finish(*t);
  EXPECT_EQ(machine.c.get("APP/VORLA.DAT"), "INSTALLED\r\n9,9,9,9,9,9\r\n");
  EXPECT_EQ(fs::last_write_time(machine.c.path() / "APP/VORLA.DAT"), data_time);
  EXPECT_EQ(machine.c.get("APP/VORLA.EXE"), machine.a.get("VORLA.EXE"));
  EXPECT_EQ(machine.c.get("APP/VEZOVODA.DAT"),
            "C\r\nY\r\n0\r\n55\r\n2\r\n4\r\n3\r\n12\r\nInstalled\r\n");
}

}  // namespace
