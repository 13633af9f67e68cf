// Whole installations typed at a terminal: a new one on drive C and an
// upgrade in place. Each key goes in only once the program waits for it, and
// the question it answers must be on the screen by then.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "support/scratch_folder.h"

namespace {

using e2e::PtyTerminal;
namespace fs = std::filesystem;

std::string record(const std::vector<std::string>& fields) {
  std::string out;
  for (const std::string& f : fields) out += f + "\r\n";
  return out;
}

// Its accent 11 is not the reset record's 15, so a reset shows.
const std::string kMasterRecord = record({"N", "N", "0", "1207", "7", "0", "0", "11", "Master text"});
const std::string kInstalledRecord = record({"C", "N", "0", "-77", "10", "5", "6", "9", "Installed text"});
const std::string kInstalledData = "INSTALLED\r\n1,1,1,1,1,1\r\n2,2,2,2,2,2\r\n";

// Dates well in the past, so a copy that keeps them is told from one that does not.
const auto kMasterTime = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
const auto kInstalledTime = fs::file_time_type::clock::now() - std::chrono::hours(24 * 800);

// Keys typed one by one; `shown` must be on the screen when the first is awaited.
struct Step {
  std::string keys;
  std::string shown;  // empty: nothing in particular
};

// The four colours 2, 4, 3 and 12, each prompt seen before it is answered,
// the first one offering the colour defaults whatever was installed.
const std::vector<Step> kColours = {
    {"2\r", "Select foreground color (0-15)... 14"},
    {"4\r", "Select background color (0-7)...  1"},
    {"3\r", "Select border color (0 - 7).....  1"},
    {"12\r", "Select accent color (0 - 15)....  15"},
    {"y", "Are the selected colors okay?.....(Y/N)"},
};

struct InstallationTest : ::testing::Test {
  files_test::ScratchFolder a;
  files_test::ScratchFolder c;

  void SetUp() override {
    put(a, "VORLA.EXE", "MZ the new application", kMasterTime);
    put(a, "VEZOVODA.DAT", kMasterRecord, kMasterTime);
    put(a, "PURNO.DAT", "purno\r\n", kMasterTime);
    put(a, "VORLA.DAT", "HEADER\r\n1,2,3,4,5,6\r\n7,8,9,10,11,12\r\n", kMasterTime);
  }
  static void put(const files_test::ScratchFolder& drive, const std::string& name, const std::string& bytes,
                  fs::file_time_type time) {
    drive.put(name, bytes);
    fs::last_write_time(drive.path() / name, time);
  }

  // Plays the steps, then the colours, and waits for the end.
  std::optional<int> run(PtyTerminal& t, std::vector<Step> steps) {
    steps.insert(steps.end(), kColours.begin(), kColours.end());
    EXPECT_TRUE(t.wait_for_key_wait()) << t.dump();
    for (const Step& step : steps) {
      if (!step.shown.empty() && !t.wait_for_text(step.shown, e2e::Deadline(2000))) {
        ADD_FAILURE() << "not shown before '" << step.keys << "': " << step.shown << "\n" << t.dump();
        break;
      }
      for (char k : step.keys) {
        const e2e::WaitMark mark = t.key_wait_mark();
        t.send(std::string(1, k));
        if (!t.wait_for([&] { return t.waiting_for_key(mark) || t.wait_exit(std::chrono::milliseconds(0)); })) {
          ADD_FAILURE() << "no answer to key '" << k << "'\n" << t.dump();
          return t.wait_exit();
        }
      }
    }
    return t.wait_exit();
  }
  PtyTerminal start() {
    e2e::RunOptions o;
    o.arguments = {"--drive", "A=" + a.str(), "--drive", "C=" + c.str()};
    o.directory = a.str();
    return PtyTerminal(o);
  }
  // The final screen stays on the terminal after the end: find its completion message.
  static void expect_completion_shown(const PtyTerminal& t) {
    EXPECT_FALSE(t.on_alternate_screen());
    int row = 0;
    for (int r = 1; r <= t.rows(); ++r) {
      if (t.row_text(r).find("File transfer is now completed.") != std::string::npos) row = r;
    }
    ASSERT_NE(row, 0) << t.dump();
    EXPECT_EQ(t.text_at(row, 22, 34), "   File transfer is now completed.");
    EXPECT_EQ(t.text_at(row + 1, 22, 34), "    Go to the drive and directory ");
    EXPECT_EQ(t.text_at(row + 2, 22, 35), "  that you assigned and enter VORLA");
    EXPECT_TRUE(t.cursor().visible);
  }
  void expect_copied(const std::string& name, const std::string& folder) {
    SCOPED_TRACE(name);
    EXPECT_EQ(c.get(folder + name), a.get(name));
    EXPECT_EQ(fs::last_write_time(c.path() / folder / name), kMasterTime) << "the copy keeps the date";
  }
};

TEST_F(InstallationTest, ANewInstallationOnDriveC) {
  PtyTerminal t = start();
  EXPECT_EQ(run(t, {{"y\r", "Do you have a color monitor (Y/N)...?"},
                    {"n\r", "Do you have and existing copy of the zandorimatic (Y/N)...?"},
                    {"c", "Which drive is the new zandorimatic to be on (A,B,C,D)...?"},
                    {"\r", "In which directory shall I put it?"}}),
            std::optional<int>(0));
  expect_completion_shown(t);
  for (const char* name : {"VORLA.EXE", "PURNO.DAT", "VORLA.DAT"}) expect_copied(name, "");
  EXPECT_EQ(c.get("VEZOVODA.DAT"), record({"C", "Y", "0", "1207", "2", "4", "3", "12", "Master text"}));
  EXPECT_EQ(a.get("VEZOVODA.DAT"), record({"N", "N", "0", "1207", "7", "0", "0", "15", "Master text"}))
      << "the master's record is reset";
}

TEST_F(InstallationTest, AnUpgradeInPlaceKeepsTheInstalledDataFile) {
  c.make_folder("APP");
  put(c, "APP/VORLA.DAT", kInstalledData, kInstalledTime);
  put(c, "APP/VEZOVODA.DAT", kInstalledRecord, kInstalledTime);
  put(c, "APP/VORLA.EXE", "the old application", kInstalledTime);
  PtyTerminal t = start();
  EXPECT_EQ(run(t, {{"y\r", "Do you have a color monitor (Y/N)...?"},
                    {"y\r", "Do you have and existing copy of the zandorimatic (Y/N)...?"},
                    {"c", "Which drive is the existing copy of zandorimatic on (B,C,D)...?"},
                    {"app\r", "In which directory will I find it?"}}),
            std::optional<int>(0));
  expect_completion_shown(t);
  expect_copied("VORLA.EXE", "APP/");
  expect_copied("PURNO.DAT", "APP/");
  EXPECT_EQ(c.get("APP/VORLA.DAT"), kInstalledData);
  EXPECT_EQ(fs::last_write_time(c.path() / "APP/VORLA.DAT"), kInstalledTime);
  EXPECT_EQ(c.get("APP/VEZOVODA.DAT"), record({"C", "Y", "0", "-77", "2", "4", "3", "12", "Installed text"}));
  EXPECT_EQ(a.get("VEZOVODA.DAT"), record({"N", "N", "0", "-77", "7", "0", "0", "15", "Installed text"}));
}

}  // namespace

namespace {

// Answers by name at a terminal: the questions they answer pass by, the one
// they leave open is asked there, and --save-answers keeps all of them.
TEST_F(InstallationTest, AnswersLeaveTheOpenQuestionToTheTerminal) {
  files_test::ScratchFolder outside;
  c.make_folder("GAMES");
  outside.put("site.answers",
              "color_monitor = y\nexisting_copy = n\nnew_drive = c\n"
              "foreground = green\nbackground = red\nborder = cyan\naccent = light_red\ncolors_ok = yes\n");
  e2e::RunOptions o;
  o.arguments = {"--drive", "A=" + a.str(), "--drive", "C=" + c.str(), "--answers", outside.str() + "/site.answers",
                 "--save-answers", outside.str() + "/saved.answers"};
  o.directory = a.str();
  PtyTerminal t(o);
  ASSERT_TRUE(t.wait_for_text("In which directory shall I put it?", e2e::Deadline(5000))) << t.dump();
  ASSERT_TRUE(t.wait_for_key_wait()) << t.dump();
  t.send("games\r");
  EXPECT_EQ(t.wait_exit(), std::optional<int>(0)) << t.dump();
  expect_completion_shown(t);
  for (const char* name : {"VORLA.EXE", "PURNO.DAT", "VORLA.DAT"}) expect_copied(name, "GAMES/");
  EXPECT_EQ(c.get("GAMES/VEZOVODA.DAT"), record({"C", "Y", "0", "1207", "2", "4", "3", "12", "Master text"}));
  const std::string saved = outside.get("saved.answers");
  EXPECT_NE(saved.find("# In which directory shall I put it? Press <ENTER> if root directory\nnew_directory = games\n"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find("\nforeground = green\n"), std::string::npos) << saved;
}

}  // namespace
