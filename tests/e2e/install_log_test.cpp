// The install log of the built program: refused before anything is read or
// written when it cannot be opened, its start and end lines, a killed run's
// log, and a log to the terminal the dialogue is shown on.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "support/log_reader.h"
#include "support/scratch_folder.h"

namespace {

using e2e::PtyTerminal;
using e2e::RunOptions;
namespace fs = std::filesystem;

// Runs the built program with --log and checks the log as a file, on the dialogue's own terminal
// and down a pipe that closes early. The fixture lays out a small master copy on drive A, an empty
// drive C and a folder for everything else, which is also the working directory. Log files are
// parsed through log_lines(), while logs sent to the terminal are searched for in the raw output
// or in the rows of the emulated screen. Unattended runs take their keys from files in the out
// folder; the others type at the terminal and wait for a prompt before each step.
const std::string kMasterRecord = "N\r\nN\r\n0\r\n7\r\n7\r\n0\r\n0\r\n15\r\nMaster text\r\n";
// The answers in order: colour monitor, no existing copy, drive C with an empty directory,
// foreground 15, background 1, border 1, accent 14, and yes to the colours.
const std::string kNewInstall = "y{Enter}n{Enter}c{Enter}15{Enter}1{Enter}1{Enter}14{Enter}y";

// Binary mode keeps the \r\n of the records, so contents compare byte for byte. A file that cannot
// be opened reads as an empty string.
std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct InstallLogTest : ::testing::Test {
  files_test::ScratchFolder a;
  files_test::ScratchFolder c;
  files_test::ScratchFolder out;  // the log, the keys, the screen dump
  // Initialised from out, so it has to stay declared after it.
  fs::path log = out.path() / "install.log";

  void SetUp() override {
    a.put("VORLA.EXE", "MZ the application");
    a.put("VEZOVODA.DAT", kMasterRecord);
    a.put("PURNO.DAT", "purno\r\n");
    a.put("VORLA.DAT", "HEADER\r\n1,2,3,4,5,6\r\n");
    out.put("new.keys", kNewInstall);
    // Answers the first question only, so a run on it ends for want of keys.
    out.put("short.keys", "y{Enter}");
  }
  // A and C come first and the further options after them, an order the log's start line repeats.
  // Since the run starts in out, a plain name such as "new.keys" means the file there.
  RunOptions options(std::vector<std::string> more) const {
    RunOptions o;
    o.arguments = {"--drive", "A=" + a.str(), "--drive", "C=" + c.str()};
    o.arguments.insert(o.arguments.end(), more.begin(), more.end());
    o.directory = out.str();
    return o;
  }
  // The error is left empty when every line could be parsed, so callers check it before they trust
  // the lines.
  std::vector<log_test::LogLine> log_lines(std::string& error) const {
    return log_test::read_log(file_text(log), error);
  }
};

TEST_F(InstallLogTest, ALogThatCannotBeOpenedIsRefusedBeforeAnythingIsReadOrWritten) {
  out.put("readonly.log", "an old log");
  ::chmod((out.path() / "readonly.log").c_str(), 0444);
  // Named in each run but expected not to exist afterwards, which shows that the refusal came
  // before any output.
  const fs::path dump = out.path() / "screen.txt";
  struct Case {
    const char* what;
    std::string log;
    std::string keys;  // the response file; one that is missing is never looked at
    std::string said;
    std::vector<std::string> more = {};  // further options
  };
  // The last case spells one file in two ways, relative for --log and with its full path for
  // --record, so comparing the option texts would not find the clash.
  const Case cases[] = {
      {"a folder", out.str(), "new.keys", "--log " + out.str() + ": cannot write the log (is a folder)"},
      {"a missing folder", out.str() + "/none/install.log", "new.keys",
       "cannot write the log (its folder does not exist)"},
      {"a read-only file", "readonly.log", "new.keys", "--log readonly.log: cannot write the log (the file is read-only)"},
      {"before the response file", out.str(), "missing.keys", "--log " + out.str()},
      {"the response file itself", "new.keys", "new.keys", "--log new.keys: that is the --keys file"},
      // Written at the end, the record would replace the log.
      {"the record file", "run.keys", "new.keys", "--log run.keys: the same file as --record",
       {"--record", out.str() + "/run.keys"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::string> arguments = {"--keys", k.keys, "--screen-out", dump.string(), "--log", k.log};
    arguments.insert(arguments.end(), k.more.begin(), k.more.end());
    PtyTerminal t(options(arguments));
    EXPECT_EQ(t.wait_exit(), std::optional<int>(2));
    // The exit can be seen before the last output has been read, so the message is searched for
    // only once the output has settled.
    t.wait_settled();
    const std::string& said = t.raw_output();
    EXPECT_NE(said.find(k.said), std::string::npos) << said;
    // One complaint only: the response file was not even looked at.
    EXPECT_EQ(said.find("vezovoda:"), said.rfind("vezovoda:")) << said;
    EXPECT_FALSE(fs::exists(dump)) << "nothing written";
    EXPECT_EQ(file_text(a.path() / "VEZOVODA.DAT"), kMasterRecord);
    EXPECT_TRUE(fs::is_empty(c.path()));
    // Opening the log for writing before the check would have emptied this file in the case where
    // it is also the --keys file.
    EXPECT_EQ(file_text(out.path() / "new.keys"), kNewInstall);
    EXPECT_EQ(file_text(out.path() / "readonly.log"), "an old log");
  }
}

TEST_F(InstallLogTest, TheStartSaysWhatTheOptionsDecidedAndTheEndTheStatus) {
  // Becomes drive D, given read-only, to show that the log keeps the ":ro" of the option.
  files_test::ScratchFolder d;
  struct Case {
    const char* what;
    std::string keys;
    int status;
    std::string message;  // the end line's message; empty for none
  };
  const Case cases[] = {
      {"an installation", "new.keys", 0, ""},
      {"keys run out", "short.keys", 3, "no more keys"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // "B=" with nothing after it is a drive without a diskette, logged below as an empty value.
    PtyTerminal t(options({"--drive", "B=", "--drive", "D=" + d.str() + ":ro", "--keys", k.keys, "--log",
                           log.string()}));
    ASSERT_EQ(t.wait_exit(), std::optional<int>(k.status)) << t.dump();
    std::string error;
    const std::vector<log_test::LogLine> lines = log_lines(error);
    ASSERT_EQ(error, "");
    ASSERT_GE(lines.size(), 2u);
    const log_test::LogLine& start = lines.front();
    EXPECT_EQ(start.event, "start");
    // The order counts: the drives appear as they were given, A and C from options() and then B
    // and D.
    EXPECT_EQ(start.keys(), (std::vector<std::string>{"version", "cwd", "input", "keys", "log", "current_drive",
                                                      "drive_A", "drive_C", "drive_B", "drive_D"}));
    EXPECT_NE(start.get("version").value_or(""), "");
    EXPECT_EQ(start.get("cwd"), out.str());
    EXPECT_EQ(start.get("input"), "keys");
    // The name is logged as given and not as a full path.
    EXPECT_EQ(start.get("keys"), k.keys);
    EXPECT_EQ(start.get("log"), log.string());
    EXPECT_EQ(start.get("current_drive"), "A");
    EXPECT_EQ(start.get("drive_A"), a.str());
    EXPECT_EQ(start.get("drive_B"), "") << "no diskette";
    EXPECT_EQ(start.get("drive_D"), d.str() + ":ro");
    const log_test::LogLine& end = lines.back();
    EXPECT_EQ(end.event, "end");
    EXPECT_EQ(end.get("status"), std::to_string(k.status));
    if (k.message.empty()) {
      // A clean end has no message key at all, which is different from a key with an empty value.
      EXPECT_FALSE(end.get("message"));
    } else {
      EXPECT_TRUE(end.get("message").value_or("").starts_with(k.message));
    }
  }
}

TEST_F(InstallLogTest, AKilledRunKeepsItsLogToTheLastEvent) {
  // Without --keys the input is the terminal, so the run can be stopped at a known question.
  PtyTerminal t(options({"--log", log.string()}));
  ASSERT_TRUE(t.wait_for_key_wait()) << t.dump();
  t.type("y");
  t.type("\r");
  ASSERT_TRUE(t.wait_for_text("Do you have and existing copy")) << t.dump();
  t.type("n");  // typed, not yet taken: the line editor has it
  // SIGKILL cannot be caught, so the program gets no chance to write anything more; what the file
  // holds was written as the events happened.
  t.send_signal(SIGKILL);
  ASSERT_EQ(t.wait_exit(), std::optional<int>(128 + SIGKILL));
  std::string error;
  const std::vector<log_test::LogLine> lines = log_lines(error);
  EXPECT_EQ(error, "") << "every line whole";
  // There is one answer, for "y", and none for the "n" that was typed without Enter. There is no
  // end line either: the log stops at the stage that was waiting.
  EXPECT_EQ(log_test::event_names(lines),
            (std::vector<std::string>{"start", "stage", "answer", "stage", "stage", "open", "close", "stage"}));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().get("stage"), "ask_existing_copy");
  EXPECT_EQ(lines[0].get("input"), "terminal");
  EXPECT_EQ(lines[2].get("text"), "y");
}

TEST_F(InstallLogTest, ALogToTheDialoguesTerminalComesOnceTheTerminalIsGivenBack) {
  PtyTerminal t(options({"--log", "-"}));
  ASSERT_TRUE(t.wait_for_key_wait()) << t.dump();
  t.type("y");
  t.type("\r");
  ASSERT_TRUE(t.wait_for_text("Do you have and existing copy")) << t.dump();
  // The raw output holds everything sent so far, so even a log line that was drawn over at once
  // would be found.
  EXPECT_EQ(t.raw_output().find("event="), std::string::npos) << "nothing over the dialogue's screen";
  t.send("\x03");  // Ctrl+C: the break stop
  ASSERT_TRUE(t.wait_for_text("Hit any key")) << t.dump();
  // The key is sent only when the program waits for one, so that it answers the stop's prompt.
  t.wait_for_key_wait();
  t.send("x");
  ASSERT_EQ(t.wait_exit(), std::optional<int>(130));
  const std::string& raw = t.raw_output();
  const std::size_t first = raw.find("time=");
  ASSERT_NE(first, std::string::npos) << t.dump();
  // The sequence leaves the terminal's alternate screen. Were it missing, rfind would give npos
  // and the comparison would fail too.
  EXPECT_GT(first, raw.rfind("\x1b[?1049l")) << "after the normal screen is back";
  EXPECT_NE(raw.find("event=break where=ask_existing_copy", first), std::string::npos);
  EXPECT_NE(raw.find("event=end status=130", first), std::string::npos);
}

TEST_F(InstallLogTest, ALogReaderThatGoesAwayLeavesTheInstallationToFinish) {
  // head reads the first bytes and leaves: every later line meets a broken pipe.
  const std::string command = "bash -c '" + std::string(VEZOVODA_BINARY) + " --drive A=" + a.str() + " --drive C=" +
                              c.str() + " --keys " + out.str() + "/new.keys --log - 2>&1 | head -c 300 >/dev/null;" +
                              " exit ${PIPESTATUS[0]}'";
  // The pipeline's own status would be that of head, so bash passes on the program's through
  // PIPESTATUS. std::system returns a wait status, which the W macros take apart.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  // This also rules out a death by SIGPIPE, which bash would hand on as 128 + 13 = 141.
  EXPECT_EQ(WEXITSTATUS(status), 7) << "an output file that failed";
  EXPECT_EQ(c.get("VORLA.EXE"), "MZ the application") << "the installation went on to its end";
  EXPECT_TRUE(c.has("VORLA.DAT"));
}

TEST_F(InstallLogTest, TheHeldLinesAndTheLastWordsStandBelowTheKeptFinalScreen) {
  // Taller than the screen: the final screen keeps rows 1-25, what follows
  // comes under it.
  RunOptions o = options({"--log", "-"});
  // Leaves 35 rows under the 25 of the final screen, room for the held log lines and the closing
  // message without scrolling.
  o.rows = 60;
  PtyTerminal t(o);
  ASSERT_TRUE(t.wait_for_key_wait()) << t.dump();
  t.type("y");
  t.type("\r");
  ASSERT_TRUE(t.wait_for_text("Do you have and existing copy")) << t.dump();
  t.send("\x03");  // Ctrl+C: the break stop, with the cursor inside the frame
  ASSERT_TRUE(t.wait_for_text("Hit any key")) << t.dump();
  t.wait_for_key_wait();
  t.send("x");
  ASSERT_EQ(t.wait_exit(), std::optional<int>(130));
  t.wait_settled();
  // Rows count from 1, so 0 means not found and also keeps the loop going until the first match.
  int first_log_row = 0;
  for (int row = 1; row <= t.rows() && first_log_row == 0; ++row) {
    if (t.row_text(row).find("time=") != std::string::npos) first_log_row = row;
  }
  ASSERT_GT(first_log_row, 0) << t.dump();
  // Searching backwards from position 0 can match only at the start of the row, so this asks
  // whether the row begins with "time=".
  EXPECT_EQ(t.row_text(first_log_row).rfind("time=", 0), 0u) << "a line of its own:\n" << t.dump();
  EXPECT_GT(first_log_row, 25) << "below the final screen:\n" << t.dump();
  // The frame's bottom row and the stop's text are whole above it.
  bool stop_text_kept = false;
  for (int row = 1; row < first_log_row; ++row) {
    // A match at position 0 is required, so leftovers of the frame in front of the text would fail
    // the test.
    stop_text_kept = stop_text_kept || t.row_text(row).find("Hit any key to return to system") == 0;
  }
  EXPECT_TRUE(stop_text_kept) << t.dump();
  std::string below;
  // Rows are joined with line breaks, so a text is found only if it stands whole on one row. The
  // message looked for has 79 characters and just fits a row of 80; a longer wording would wrap
  // and be missed.
  for (int row = first_log_row; row <= t.rows(); ++row) below += t.row_text(row) + "\n";
  EXPECT_NE(below.find("vezovoda: stopped by Ctrl+C or Ctrl+Break (the break stop) at the existing copy"),
            std::string::npos)
      << t.dump();
}

}  // namespace
