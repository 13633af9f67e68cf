// The line frontend of the built program: in a pseudo-terminal with
// TERM=dumb answered line by line, from a pipe of answers, and from a
// response file; each the same golden transcript, and the same files,
// records and final screen as the full screen's run with the same answers.
// Then its ends: Ctrl+C, the end of the input, a reader gone, a resize.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "support/golden_transcript.h"
#include "support/sample_master.h"
#include "support/scratch_folder.h"

namespace {

using e2e::PtyTerminal;
using e2e::RunOptions;
namespace fs = std::filesystem;

// The answers of a new installation on C in its root: colour monitor, no
// installed copy, drive C, the root, colours 15 on 1, border 4, accent 14, yes.
const std::vector<std::string> kAnswers = {"y", "n", "c", "", "15", "1", "4", "14", "y"};
const char* const kPipedAnswers = "y\\nn\\nc\\n\\n15\\n1\\n4\\n14\\ny\\n";
const char* const kGolden = "new_installation_colour";

// A machine: drive A the sample master with the in-process tests' record
// (accent 15), so that all runs tell the same golden transcript; drive C
// empty, and a folder for the end's files beside them.
struct Pc {
  files_test::ScratchFolder a;
  files_test::ScratchFolder c;
  files_test::ScratchFolder out;
  Pc() {
    files_test::copy_sample_master(a.path());
    a.put("VEZOVODA.DAT", "N\r\nN\r\n0\r\n0\r\n7\r\n0\r\n0\r\n15\r\n\r\n");
  }
  std::vector<std::string> arguments() const {
    return {"--drive", "A=" + a.str(), "--drive", "C=" + c.str(), "--record", out.str() + "/keys",
            "--screen-out", out.str() + "/screen"};
  }
  // Everything the run left: the installed files, the master's record, the end's files.
  std::string left() const {
    std::string all;
    for (const char* name : {"VORLA.EXE", "VEZOVODA.DAT", "PURNO.DAT", "VORLA.DAT"}) {
      all += std::string(name) + ": " + (fs::exists(c.path() / name) ? c.get(name) : "(none)") + "\n";
    }
    all += "A:VEZOVODA.DAT: " + a.get("VEZOVODA.DAT") + "\n";
    all += "--record: " + out.get("keys") + "\n--screen-out: " + out.get("screen");
    return all;
  }
};

// What the terminal showed, as the program wrote it: the line discipline
// made each line end CR LF (and so the echo of each answer).
std::string as_written(const std::string& raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) out += raw[i];
  }
  return out;
}

// Until the program asks: its output ends with the blank after a question.
bool wait_for_question(PtyTerminal& t, std::size_t after) {
  return t.wait_for([&] { return t.raw_output().size() > after && t.raw_output().back() == ' '; });
}

RunOptions dumb_terminal(const Pc& pc) {
  RunOptions o;
  o.arguments = pc.arguments();
  o.directory = pc.a.str();
  o.environment = {"TERM=dumb"};
  return o;
}

// The program run by the shell with a command line of extra words; its exit status.
int shell(const std::string& command) {
  const int status = std::system(("sh -c '" + command + "'").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string command_line(const std::vector<std::string>& arguments) {
  std::string line = VEZOVODA_BINARY;
  for (const std::string& a : arguments) line += " " + a;
  return line;
}

// The full screen's run of the same answers, each key typed once asked for.
std::string screen_run(const Pc& pc) {
  RunOptions o;
  o.arguments = pc.arguments();
  o.directory = pc.a.str();
  PtyTerminal t(o);
  EXPECT_TRUE(t.wait_for_key_wait()) << t.dump();
  const std::vector<std::string> keys = {"y\r", "n\r", "c", "\r", "15\r", "1\r", "4\r", "14\r", "y"};
  for (const std::string& step : keys) {
    for (char k : step) {
      const auto mark = t.key_wait_mark();
      t.send(std::string(1, k));
      EXPECT_TRUE(t.wait_for([&] { return t.waiting_for_key(mark) || t.wait_exit(std::chrono::milliseconds(0)); }))
          << t.dump();
    }
  }
  EXPECT_EQ(t.wait_exit(), std::optional<int>(0));
  return pc.left();
}

TEST(LinesFrontend, ANewInstallationAnsweredLineByLineAtADumbTerminal) {
  Pc screen_pc;
  const std::string screen_left = screen_run(screen_pc);

  Pc pc;
  PtyTerminal t(dumb_terminal(pc));
  EXPECT_TRUE(t.line_mode()) << "the terminal is left in its line mode";
  std::size_t seen = 0;
  for (const std::string& answer : kAnswers) {
    ASSERT_TRUE(wait_for_question(t, seen)) << "no question for '" << answer << "'\n" << t.raw_output();
    seen = t.raw_output().size();
    t.send(answer + "\r");
  }
  EXPECT_EQ(t.wait_exit(), std::optional<int>(0));
  EXPECT_EQ(t.raw_output().find('\x1b'), std::string::npos) << "no escape byte";
  EXPECT_TRUE(golden_lines::matches_golden_transcript(as_written(t.raw_output()), kGolden));
  EXPECT_EQ(pc.left(), screen_left);
}

// At a dumb terminal (a screen reader's) an answers file's open questions
// are asked in lines, the file's own answers printed after their questions:
// the same run as all of it typed.
TEST(LinesFrontend, AnAnswersFilesOpenQuestionsAreAskedAtADumbTerminal) {
  Pc screen_pc;
  const std::string screen_left = screen_run(screen_pc);
  Pc pc;
  pc.out.put("part.answers", "color_monitor = yes\nexisting_copy = no\n");
  RunOptions o = dumb_terminal(pc);
  o.arguments.insert(o.arguments.end(), {"--answers", pc.out.str() + "/part.answers"});
  PtyTerminal t(o);
  std::size_t seen = 0;
  for (std::size_t i = 2; i < kAnswers.size(); ++i) {
    // The file's answers go by without a wait: each line is typed only once
    // the program waits for it, or its echo would stand among them.
    ASSERT_TRUE(t.wait_for_key_wait()) << "no wait for '" << kAnswers[i] << "'\n" << t.raw_output();
    ASSERT_TRUE(wait_for_question(t, seen)) << "no question for '" << kAnswers[i] << "'\n" << t.raw_output();
    seen = t.raw_output().size();
    const e2e::WaitMark mark = t.key_wait_mark();
    t.send(kAnswers[i] + "\r");
    if (i + 1 < kAnswers.size()) {
      ASSERT_TRUE(t.wait_for_key_wait(e2e::kDefaultDeadline, mark)) << t.raw_output();
    }
  }
  EXPECT_EQ(t.wait_exit(), std::optional<int>(0)) << t.raw_output();
  const std::string shown = as_written(t.raw_output());
  EXPECT_NE(shown.find("Do you have and existing copy of the zandorimatic (Y/N)...? N\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Which drive is the new zandorimatic to be on (A,B,C,D)...? c\n"), std::string::npos) << shown;
  // The file's answers are typed as upper case, as the keys of a saved run are.
  const std::string left = pc.left();
  EXPECT_EQ(left.substr(0, left.find("--record")), screen_left.substr(0, screen_left.find("--record")));
}

TEST(LinesFrontend, TheSameAnswersFromAPipeGiveTheSameTranscriptAndFiles) {
  Pc screen_pc;
  const std::string screen_left = screen_run(screen_pc);
  Pc pc;
  const std::string out = pc.out.str() + "/transcript";
  const int status = shell("cd " + pc.a.str() + " && printf \"" + kPipedAnswers + "\" | TERM=dumb " +
                           command_line(pc.arguments()) + " >" + out + " 2>" + pc.out.str() + "/err");
  EXPECT_EQ(status, 0) << pc.out.get("err");
  EXPECT_TRUE(golden_lines::matches_golden_transcript(pc.out.get("transcript"), kGolden));
  EXPECT_EQ(pc.left(), screen_left);

  // The keys the lines became, played back: the same run again.
  Pc again;
  again.out.put("played.keys", pc.out.get("keys"));
  std::vector<std::string> arguments = again.arguments();
  arguments.insert(arguments.end(), {"--frontend=lines", "--keys", again.out.str() + "/played.keys"});
  EXPECT_EQ(shell("cd " + again.a.str() + " && " + command_line(arguments) + " </dev/null >" + again.out.str() +
                  "/transcript"),
            0);
  EXPECT_TRUE(golden_lines::matches_golden_transcript(again.out.get("transcript"), kGolden));
  EXPECT_EQ(again.left(), screen_left);
}

// With --keys the response file's run is told as lines, whatever TERM is.
TEST(LinesFrontend, AResponseFilesRunAsLines) {
  Pc pc;
  pc.out.put("answers.keys", "y{Enter}n{Enter}c{Enter}15{Enter}1{Enter}4{Enter}14{Enter}y");
  std::vector<std::string> arguments = pc.arguments();
  arguments.insert(arguments.end(), {"--frontend=lines", "--keys", pc.out.str() + "/answers.keys", "--log",
                                     pc.out.str() + "/log"});
  const int status = shell("cd " + pc.a.str() + " && " + command_line(arguments) + " </dev/null >" +
                           pc.out.str() + "/transcript");
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(golden_lines::matches_golden_transcript(pc.out.get("transcript"), kGolden));
  const std::string log = pc.out.get("log");
  const std::string start = log.substr(0, log.find('\n'));
  EXPECT_NE(start.find(" frontend=lines"), std::string::npos) << start;
}

// Ctrl+C at a cooked line is SIGINT: the break status. Ctrl+D on an empty
// line ends the input: the status of keys that ran out, and its line.
TEST(LinesFrontend, CtrlCAndTheEndOfTheInput) {
  struct Case {
    const char* what;
    std::string typed;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"Ctrl+C", "\x03", 130, ""},
      {"Ctrl+D", "\x04", 3, "vezovoda: no more keys: the input ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pc pc;
    PtyTerminal t(dumb_terminal(pc));
    ASSERT_TRUE(wait_for_question(t, 0)) << t.raw_output();
    t.send(c.typed);
    EXPECT_EQ(t.wait_exit(), std::optional<int>(c.status));
    EXPECT_NE(as_written(t.raw_output()).find(c.said), std::string::npos) << t.raw_output();
    EXPECT_EQ(t.raw_output().find('\x1b'), std::string::npos);
    EXPECT_TRUE(fs::is_empty(pc.c.path()));
  }
}

// The terminal changes size while the program waits: nothing is written.
TEST(LinesFrontend, AResizeDoesNothing) {
  Pc pc;
  PtyTerminal t(dumb_terminal(pc));
  ASSERT_TRUE(wait_for_question(t, 0)) << t.raw_output();
  const std::string before = t.raw_output();
  t.resize(30, 100);
  t.wait_settled();
  EXPECT_EQ(t.raw_output(), before);
  t.send("y\r");
  ASSERT_TRUE(wait_for_question(t, before.size())) << "it goes on as before\n" << t.raw_output();
}

// Runs the program in drive A's folder with these arguments after pc's, its
// standard input from input, its standard output a pipe nobody reads and
// its standard error into the file error; the wait status.
int run_unread(const Pc& pc, const std::vector<std::string>& more, const std::string& input,
               const std::string& error) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  close(fds[0]);
  const pid_t child = fork();
  if (child == 0) {
    if (freopen(input.c_str(), "r", stdin) == nullptr || dup2(fds[1], STDOUT_FILENO) < 0 ||
        freopen(error.c_str(), "w", stderr) == nullptr) {
      _exit(125);
    }
    if (chdir(pc.a.str().c_str()) != 0) _exit(126);
    std::vector<std::string> args = pc.arguments();
    args.insert(args.begin(), VEZOVODA_BINARY);
    args.insert(args.end(), more.begin(), more.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return status;
}

// Nobody reads the transcript (a pipe closed at its other end) of answers
// typed by a person: the run ends as from SIGPIPE at its next look, before
// anything is installed, and no file is left half-written.
TEST(LinesFrontend, AReaderGoneEndsTheRun) {
  Pc pc;
  pc.out.put("answers", "y\nn\nc\n\n15\n1\n4\n14\ny\n");
  const int status = run_unread(pc, {}, pc.out.str() + "/answers", pc.out.str() + "/stderr");
  ASSERT_TRUE(WIFEXITED(status)) << "not killed by the signal itself";
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGPIPE);
  EXPECT_TRUE(fs::is_empty(pc.c.path()));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(pc.a.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"PURNO.DAT", "VEZOVODA.DAT", "VORLA.DAT", "VORLA.EXE"}))
      << "nothing left beside the master's files";
  EXPECT_EQ(pc.a.get("VEZOVODA.DAT"), "N\r\nN\r\n0\r\n0\r\n7\r\n0\r\n0\r\n15\r\n\r\n");
}

// A response file's transcript is an output file, as a log is: nobody
// reading it leaves the installation to finish, with the status of an
// output that failed and a line that says so.
TEST(LinesFrontend, AResponseFilesTranscriptUnreadLeavesTheInstallationWhole) {
  Pc typed;
  ASSERT_EQ(shell("cd " + typed.a.str() + " && printf \"" + kPipedAnswers + "\" | " +
                  command_line(typed.arguments()) + " >/dev/null"),
            0);
  Pc pc;
  const int status = run_unread(pc, {"--frontend=lines", "--keys", typed.out.str() + "/keys"}, "/dev/null",
                                pc.out.str() + "/stderr");
  ASSERT_TRUE(WIFEXITED(status)) << "not killed by the signal";
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(pc.left(), typed.left()) << "installed as the typed run did";
  EXPECT_NE(pc.out.get("stderr").find("--frontend=lines: cannot write the transcript to standard output (its "
                                      "reader went away)"),
            std::string::npos)
      << pc.out.get("stderr");
}

// A copy longer than 2 s is told a quarter at a time, each on its own line.
TEST(LinesFrontend, ALongCopysProgressByQuarters) {
  Pc pc;
  fs::remove(pc.a.path() / "VORLA.EXE");
  pc.a.put("VORLA.EXE", std::string(1024 * 1024, 'V'));
  const std::string out = pc.out.str() + "/transcript";
  const int status = shell("cd " + pc.a.str() + " && printf \"" + kPipedAnswers +
                           "\" | TERM=dumb VEZOVODA_SLOW_DISK_MS=8 " + VEZOVODA_SLOW_DISK_BINARY + " " +
                           command_line(pc.arguments()).substr(std::string(VEZOVODA_BINARY).size()) + " >" + out);
  EXPECT_EQ(status, 0);
  const std::string transcript = pc.out.get("transcript");
  // Lines "A:vorla.exe N%", each in a later quarter than the one before.
  std::vector<int> quarters;
  const std::string name = "\nA:vorla.exe ";
  for (std::size_t at = transcript.find(name); at != std::string::npos; at = transcript.find(name, at + 1)) {
    std::size_t end = at + name.size();
    while (end < transcript.size() && std::isdigit(static_cast<unsigned char>(transcript[end])) != 0) ++end;
    if (end == at + name.size() || transcript.substr(end, 2) != "%\n") continue;  // the report row
    const int percent = std::stoi(transcript.substr(at + name.size(), end - at - name.size()));
    ASSERT_TRUE(quarters.empty() || percent / 25 > quarters.back()) << transcript;
    quarters.push_back(percent / 25);
  }
  EXPECT_GE(quarters.size(), 2u) << transcript;
  EXPECT_LE(quarters.size(), 5u) << transcript;
  EXPECT_NE(transcript.find("A:vorla.exe  copied correctly."), std::string::npos);
  EXPECT_EQ(transcript.find('\x1b'), std::string::npos);
}

}  // namespace
