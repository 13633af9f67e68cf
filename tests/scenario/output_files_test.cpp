// The options that name a file the program writes (--log, --record,
// --screen-out), in whole runs in-process: refused where they would destroy
// a drive's file, a reader that went away or stalls, a name with control
// characters, and --help and --version into an output that fails.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/program.h"
#include "platform/ending_signal.h"
#include "runtime/exit_status.h"
#include "support/argv.h"
#include "support/log_reader.h"
#include "support/sample_master.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using files_test::ScratchFolder;

const std::string kNewInstallOnC = std::string(VEZOVODA_SOURCE_DIR) + "/examples/new-install-c.keys";

int run_program(std::vector<std::string> args) {
  files_test::Argv line(std::move(args));
  return program_main(line.argc(), line.argv());
}

// One descriptor of this process pointed elsewhere while it lives, to see
// what the program says on standard error or writes on standard output.
class Redirected {
 public:
  Redirected(int fd, int to) : fd_(fd), saved_(::dup(fd)) {
    std::fflush(nullptr);
    if (to >= 0) {
      ::dup2(to, fd);
    } else {
      ::close(fd);
    }
  }
  ~Redirected() {
    std::fflush(nullptr);
    std::clearerr(stdout);
    ::dup2(saved_, fd_);
    ::close(saved_);
  }
  Redirected(const Redirected&) = delete;
  Redirected& operator=(const Redirected&) = delete;

 private:
  int fd_;
  int saved_;
};

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Drive A a copy of the sample master copy, C an empty folder, and a folder
// outside the drives for what the test keeps (standard error among them).
struct Machine {
  ScratchFolder a;
  ScratchFolder c;
  ScratchFolder out;
  Machine() {
    files_test::copy_sample_master(a.path());
  }
  std::vector<std::string> drives() const { return {"--drive", "A=" + a.str(), "--drive", "C=" + c.str()}; }
  // The unattended new installation on C with extra options; standard error kept.
  int install(const std::vector<std::string>& extra) {
    std::vector<std::string> args = drives();
    args.insert(args.end(), {"--keys", kNewInstallOnC});
    args.insert(args.end(), extra.begin(), extra.end());
    const int errors = ::open((out.path() / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Redirected to_file(STDERR_FILENO, errors);
    ::close(errors);
    return run_program(args);
  }
  std::string errors() const { return out.get("stderr"); }
};

// Every file of a drive folder with its bytes, to see that nothing changed.
std::vector<std::pair<std::string, std::string>> contents(const ScratchFolder& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::recursive_directory_iterator(folder.path())) {
    const std::string bytes = e.is_regular_file() ? file_text(e.path()) : std::string("(not a file)");
    files.emplace_back(fs::relative(e.path(), folder.path()).string(), bytes);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A file written at the end onto the --keys or --answers file would replace
// what the run reads (or what it was given to read): refused before the
// run, the file as it was, the drives untouched.
TEST(OutputFiles, AnEndFileOntoAFileTheRunReadsIsRefusedBeforeTheRun) {
  const std::string answers = std::string(VEZOVODA_SOURCE_DIR) + "/examples/new-install-c.answers";
  struct Case {
    const char* option;
    const char* input;        // the option whose file it is
    const char* given_as;     // how the end file names it: "same", or "./" before a relative name
  };
  const Case cases[] = {
      {"--record", "--keys", "same"},       {"--screen-out", "--keys", "same"},
      {"--save-answers", "--keys", "same"}, {"--record", "--answers", "./"},
      {"--screen-out", "--answers", "same"}, {"--save-answers", "--answers", "./"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " onto the " + c.input + " file");
    Machine m;
    const bool keys = std::string(c.input) == "--keys";
    const fs::path input = m.out.path() / (keys ? "run.keys" : "run.answers");
    fs::copy_file(keys ? kNewInstallOnC : answers, input);
    const std::string before = file_text(input);
    std::string end_file = input.string();
    if (std::string(c.given_as) == "./") end_file = m.out.str() + "/./" + input.filename().string();
    std::vector<std::string> args = m.drives();
    args.insert(args.end(), {c.input, input.string(), c.option, end_file});
    const int errors = ::open((m.out.path() / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int status = 0;
    {
      Redirected to_file(STDERR_FILENO, errors);
      ::close(errors);
      status = run_program(args);
    }
    EXPECT_EQ(status, kExitBadOptions);
    EXPECT_EQ(m.errors(), "vezovoda: " + std::string(c.option) + " " + end_file + ": that is the " + c.input + " file\n");
    EXPECT_EQ(file_text(input), before);
    EXPECT_FALSE(fs::exists(m.c.path() / "VORLA.EXE"));
  }
}

TEST(OutputFiles, AnOutputThatWouldLandOnADrivesFileIsRefusedBeforeAnythingIsTouched) {
  struct Case {
    const char* what;
    const char* option;
    std::function<std::string(Machine&)> file;  // makes the fixture, gives the option's value
  };
  const Case cases[] = {
      {"the master record as the log", "--log", [](Machine& m) { return m.a.str() + "/VEZOVODA.DAT"; }},
      {"the master program as the log", "--log", [](Machine& m) { return m.a.str() + "/VORLA.EXE"; }},
      {"a new file on C as the screen dump", "--screen-out", [](Machine& m) { return m.c.str() + "/final.txt"; }},
      {"a drive's file by way of ..", "--record",
       [](Machine& m) { return m.c.str() + "/../" + m.a.path().filename().string() + "/PURNO.DAT"; }},
      {"the drive folder itself", "--log", [](Machine& m) { return m.c.str(); }},
      {"the drive folder with a slash", "--screen-out", [](Machine& m) { return m.a.str() + "/"; }},
      {"a link outside to a drive's file", "--log",
       [](Machine& m) {
         fs::create_symlink(m.a.path() / "VORLA.DAT", m.out.path() / "innocent.log");
         return m.out.str() + "/innocent.log";
       }},
      {"a link outside to a drive's folder", "--screen-out",
       [](Machine& m) {
         fs::create_directory_symlink(m.c.path(), m.out.path() / "elsewhere");
         return m.out.str() + "/elsewhere/final.txt";
       }},
      {"a dangling link outside into a drive", "--log",
       [](Machine& m) {
         fs::create_symlink(m.c.path() / "VORLA.EXE", m.out.path() / "dangling.log");
         return m.out.str() + "/dangling.log";
       }},
      {"the saved answers over the master data file", "--save-answers",
       [](Machine& m) { return m.a.str() + "/VORLA.DAT"; }},
      {"a relative name inside a drive", "--record",
       [](Machine& m) { return fs::relative(m.a.path() / "VORLA.DAT", fs::current_path()).string(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    const std::string file = c.file(m);
    const auto a_before = contents(m.a);
    const auto c_before = contents(m.c);
    EXPECT_EQ(m.install({c.option, file}), kExitBadOptions);
    EXPECT_NE(m.errors().find(std::string(c.option) + " " + file + ": lies inside drive "), std::string::npos)
        << m.errors();
    EXPECT_EQ(contents(m.a), a_before);
    EXPECT_EQ(contents(m.c), c_before);
  }
}

TEST(OutputFiles, AnOutputBesideTheDrivesIsWritten) {
  // Names that only look like a drive's: a sibling folder sharing its name's start.
  Machine m;
  const std::string sibling = m.c.str() + "-logs";
  fs::create_directory(sibling);
  EXPECT_EQ(m.install({"--log", sibling + "/install.log", "--screen-out", m.out.str() + "/final.txt"}), kExitNormal)
      << m.errors();
  EXPECT_NE(file_text(sibling + "/install.log").find("event=end status=0"), std::string::npos);
  fs::remove_all(sibling);
}

TEST(OutputFiles, ALogWhoseReaderWentAwayLeavesTheInstallationToGoOn) {
  Machine m;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string writer = "/proc/self/fd/" + std::to_string(fds[1]);
  ::close(fds[0]);  // nobody reads: each write would raise SIGPIPE
  const int status = m.install({"--log", writer});
  ::close(fds[1]);
  EXPECT_EQ(status, kExitOutputFailed);
  EXPECT_TRUE(m.c.has("VORLA.EXE")) << "the installation was done";
  EXPECT_TRUE(m.c.has("VORLA.DAT"));
  EXPECT_NE(m.errors().find("--log " + writer + ": the log could not be written in full (Broken pipe)"),
            std::string::npos)
      << m.errors();
}

TEST(OutputFiles, ANamedPipeNobodyReadsIsNoWaitAtTheEnd) {
  Machine m;
  const std::string fifo = m.out.str() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const char* option : {"--screen-out", "--record"}) {
    SCOPED_TRACE(option);
    Machine run;
    EXPECT_EQ(run.install({option, fifo}), kExitOutputFailed);
    EXPECT_NE(run.errors().find(fifo + ": cannot write the file (nothing reads from it)"), std::string::npos)
        << run.errors();
  }
}

TEST(OutputFiles, AReaderThatStopsReadingHoldsTheEndOnlyUntilTheFirstEndingSignal) {
  Machine m;
  const std::string fifo = m.out.str() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader that opens and never reads, on a pipe smaller than the dump.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  std::thread signaller([&] {
    int queued = 0;
    while (::ioctl(reader, FIONREAD, &queued) == 0 && queued < capacity) std::this_thread::yield();
    // To the process, not to this thread: made before the run, it holds the
    // ending signals blocked as an earlier run's end left them, and a
    // signal raised on it would wait there unseen.
    ::kill(::getpid(), SIGTERM);  // the program's handler notes it
  });
  const int status = m.install({"--screen-out", fifo});
  signaller.join();
  ::close(reader);
  forget_ending_signal();
  EXPECT_EQ(status, kExitOutputFailed);
  EXPECT_TRUE(m.c.has("VORLA.EXE"));
  EXPECT_NE(m.errors().find("an ending signal came before it was written"), std::string::npos) << m.errors();
}

TEST(OutputFiles, ControlCharactersInNamesAreWrittenOutOnStandardErrorAndInTheLog) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after the drives
    std::string shown;              // as standard error must show it
  };
  const Case cases[] = {
      {"a newline in the --keys file", {"--keys", "/no/such\nfile"}, "--keys /no/such\\nfile: "},
      {"an escape sequence in the --keys file", {"--keys", "/no/\x1b[2Jkeys"}, "--keys /no/\\x1b[2Jkeys: "},
      {"an escape in an unknown option", {"--\x1b]0;title\x07"}, "unknown option '--\\x1b]0;title\\x07'"},
      {"a tab and a C1 control in a --drive value", {"--drive", "B=/no/\t\xc2\x9b" "dir"},
       "--drive B=/no/\\t\\xc2\\x9bdir: no such folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    std::vector<std::string> args = m.drives();
    args.insert(args.end(), c.args.begin(), c.args.end());
    const int errors = ::open((m.out.path() / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int status = 0;
    {
      Redirected to_file(STDERR_FILENO, errors);
      status = run_program(args);
    }
    ::close(errors);
    EXPECT_EQ(status, kExitBadOptions);
    const std::string said = m.errors();
    EXPECT_NE(said.find(c.shown), std::string::npos) << said;
    EXPECT_EQ(said.find_first_of("\x1b\t\x07"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line: " << said;
  }
  // In the log, a name's control characters are escaped by the line form.
  Machine m;
  const std::string log = m.out.str() + "/install.log";
  const std::string dump = m.out.str() + "/final\x1b[31m.txt";
  EXPECT_EQ(m.install({"--log", log, "--screen-out", dump}), kExitNormal) << m.errors();
  const std::string text = file_text(log);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_NE(text.find("final\\x1b[31m.txt"), std::string::npos) << text;
}

TEST(OutputFiles, HelpAndVersionIntoAnOutputThatFailsSayWhyAndEndWithStatusTwo) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  struct Case {
    const char* option;
    bool closed;  // standard output closed, else /dev/full
    const char* reason;
  };
  const Case cases[] = {
      {"--help", false, "No space left on device"},
      {"--version", false, "No space left on device"},
      {"--help", true, "Bad file descriptor"},
      {"--version", true, "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + (c.closed ? " closed" : " full"));
    ScratchFolder out;
    const int errors = ::open((out.path() / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    int status = 0;
    {
      Redirected to_file(STDERR_FILENO, errors);
      Redirected output(STDOUT_FILENO, c.closed ? -1 : full);
      status = run_program({c.option});
    }
    ::close(errors);
    ::close(full);
    EXPECT_EQ(status, kExitBadOptions);
    EXPECT_EQ(out.get("stderr"), std::string("vezovoda: ") + c.option + ": cannot write standard output (" +
                                     c.reason + ")\n");
  }
}

}  // namespace
