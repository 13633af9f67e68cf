// Reading a response file from the host: what is no response file is an
// error of one line, never keys and never a throw; a file that never ends or
// never comes is refused or ended by the first ending signal.

#include "host/keys/read_response_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <thread>

#include "host/keys/response_steps.h"
#include "host/keys/scripted_keyboard.h"
#include "host/signals/ending_signals.h"
#include "support/scratch_folder.h"

namespace {

// The keys of steps, each burst as a string of key codes ("{F1}" as "\0;").
std::vector<std::string> bursts_of(KeySteps& steps) {
  std::vector<std::string> bursts;
  bool in_burst = false;
  ScriptStep step;
  while (steps.next(step)) {
    if (step.kind == StepKind::burst_start) bursts.emplace_back();
    in_burst = step.kind == StepKind::burst_start || (in_burst && step.kind == StepKind::key);
    if (step.kind != StepKind::key) continue;
    if (!in_burst) bursts.emplace_back();
    bursts.back() += step.key.code != 0 ? std::string(1, static_cast<char>(step.key.code))
                                        : std::string{'\0', static_cast<char>(step.key.scan)};
  }
  return bursts;
}

struct ReadResponseFile : ::testing::Test {
  void SetUp() override { forget_ending_signal(); }
  void TearDown() override { forget_ending_signal(); }
  files_test::ScratchFolder folder;
};

TEST_F(ReadResponseFile, WhatCannotBeReadIsOneLineOfWhy) {
  folder.put("good.keys", "# a colour monitor\ny{Enter}\n{(}n{Enter}{)}\n");
  folder.put("empty.keys", "");
  folder.put("junk.keys", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
  folder.put("bad.keys", "y{Enter\n");
  folder.put("late.keys", std::string(3 << 20, 'a') + "\n{Nope}");
  folder.make_folder("a-folder.keys");
  struct Case {
    const char* file;
    std::string_view error_part;  // empty: no error
    std::size_t bursts;
  };
  const Case cases[] = {
      {"good.keys", "", 3},
      {"empty.keys", "", 0},  // no keys: the run ends at its first wait
      {"junk.keys", "line 1, column 8: character U+0 ", 0},
      {"bad.keys", "line 1, column 2: unclosed brace", 0},
      {"late.keys", "line 2, column 1: unknown key name {Nope}", 0},  // found before any key is played
      {"a-folder.keys", "a folder, not a response file", 0},
      {"none.keys", "cannot read the file: No such file or directory", 0},
  };
  for (const Case& c : cases) {
    ResponseFileRead got = read_response_file(folder.str() + "/" + c.file);
    EXPECT_EQ(got.signal, 0) << c.file;
    if (c.error_part.empty()) {
      EXPECT_EQ(got.error, "") << c.file;
      ASSERT_TRUE(got.keys) << c.file;
      EXPECT_EQ(bursts_of(*got.keys).size(), c.bursts) << c.file;
    } else {
      EXPECT_NE(got.error.find(c.error_part), std::string::npos) << c.file << ": " << got.error;
      EXPECT_EQ(got.error.find('\n'), std::string::npos) << c.file;
      EXPECT_FALSE(got.keys) << c.file;
    }
  }
}

// The file is played as it was when it was opened and checked: keys added
// later are not played, keys changed later end the keys, never wrong ones.
TEST_F(ReadResponseFile, AFileChangedAfterItsCheckIsNeverPlayedBeyondIt) {
  const std::string path = folder.str() + "/keys";
  folder.put("keys", "ab{Enter}");
  ResponseFileRead grown = read_response_file(path);
  ASSERT_TRUE(grown.keys) << grown.error;
  folder.put("keys", "ab{Enter}cd{F1}");
  EXPECT_EQ(bursts_of(*grown.keys), (std::vector<std::string>{"a", "b", "\r"}));

  folder.put("keys", "ab{Enter}");
  ResponseFileRead changed = read_response_file(path);
  ASSERT_TRUE(changed.keys) << changed.error;
  folder.put("keys", "a{Nope}xx");
  ScriptedKeyboard keyboard;
  keyboard.feed(std::move(changed.keys));
  EXPECT_EQ(keyboard.wait(), character_key('a'));
  try {
    keyboard.wait();
    ADD_FAILURE() << "a key from a changed file";
  } catch (const KeyboardClosed& e) {
    EXPECT_NE(std::string(e.what()).find("changed after it was checked"), std::string::npos) << e.what();
  }
}

// A file made of a FIFO plays what its writer wrote once the writer is done.
TEST_F(ReadResponseFile, AFifoIsReadToItsWritersEnd) {
  const std::string path = folder.str() + "/fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::future<ResponseFileRead> read = std::async(std::launch::async, read_response_file, path);
  {
    const int writer = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);  // returns once the reader is there
    ASSERT_GE(writer, 0);
    const std::string_view keys = "y{Enter}{(}n{Enter}{)}";
    ASSERT_EQ(::write(writer, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    ::close(writer);
  }
  ASSERT_EQ(read.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  ResponseFileRead got = read.get();
  ASSERT_TRUE(got.keys) << got.error;
  EXPECT_EQ(bursts_of(*got.keys), (std::vector<std::string>{"y", "\r", "n\r"}));
}

// The read of a FIFO that nobody writes (or a writer that says nothing) ends
// at the first ending signal, with no keys and no error.
TEST_F(ReadResponseFile, AFifoThatNeverEndsIsEndedByTheFirstSignal) {
  for (const bool with_writer : {false, true}) {
    SCOPED_TRACE(with_writer ? "a silent writer" : "no writer");
    forget_ending_signal();
    EndingSignalScope signals;
    const std::string path = folder.str() + (with_writer ? "/silent" : "/unwritten");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::future<ResponseFileRead> read = std::async(std::launch::async, read_response_file, path);
    int writer = -1;
    if (with_writer) {
      writer = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);  // the reader has opened its end
      ASSERT_GE(writer, 0);
    }
    std::raise(SIGTERM);  // once only: a second would end the test process
    const bool ended = read.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!ended) {
      // Let the stuck read go so the test can end: a writer, then its end.
      const int release = writer >= 0 ? writer : ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      ::close(release);
      writer = -1;
    }
    const ResponseFileRead got = read.get();
    if (writer >= 0) ::close(writer);
    EXPECT_TRUE(ended) << "the read outlived the signal";
    EXPECT_EQ(got.signal, SIGTERM);
    EXPECT_FALSE(got.keys);
    EXPECT_EQ(got.error, "");
  }
}

// Endless input is refused before memory runs short: a device of NULs at its
// first byte, an endless pipe of good keys once it passes what is held.
TEST_F(ReadResponseFile, EndlessInputIsRefusedBeforeMemoryRunsShort) {
  const ResponseFileRead zeros = read_response_file("/dev/zero");
  EXPECT_NE(zeros.error.find("line 1, column 1: character U+0 "), std::string::npos) << zeros.error;
  EXPECT_FALSE(zeros.keys);

  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  std::thread writer([fd = ends[1]] {
    // Its write fails (EPIPE) once the reader has given up, instead of killing the process.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    const std::string line(4096, 'a');
    while (::write(fd, line.data(), line.size()) > 0) {
    }
    ::close(fd);
  });
  const ResponseFileRead endless = read_response_file("/proc/self/fd/" + std::to_string(ends[0]));
  ::close(ends[0]);
  writer.join();
  EXPECT_NE(endless.error.find("more than 8 MiB from a pipe or device"), std::string::npos) << endless.error;
  EXPECT_FALSE(endless.keys);
}

// A text of endless 'a's that counts its reads and, at one of them, notes an
// ending signal or fails.
struct EndlessText final : ResponseText {
  int reads = 0;
  int signal_at = 0;  // the read that notes SIGTERM; 0: none
  int fail_at = 0;    // the read that fails with EIO; 0: none
  std::int64_t read_at(char* into, std::size_t size, std::uint64_t) override {
    ++reads;
    if (reads == signal_at) note_ending_signal(SIGTERM);
    if (reads == fail_at) return -EIO;
    std::fill(into, into + size, 'a');
    return static_cast<std::int64_t>(size);
  }
};

// However large the file, its check ends at the first ending signal, between
// two pieces; a read that fails while the keys are played ends the keys.
TEST_F(ReadResponseFile, TheCheckEndsAtASignalAndAFailedReadEndsThePlay) {
  EndlessText text;
  text.signal_at = 3;
  const ResponseCheck check = check_response_text(text, std::uint64_t{1} << 40, 64);
  EXPECT_EQ(check.signal, SIGTERM);
  EXPECT_EQ(text.reads, 3) << "not a piece more once the signal is noted";
  forget_ending_signal();

  EndlessText failing;
  failing.fail_at = 2;
  const ResponseCheck failed = check_response_text(failing, std::uint64_t{1} << 40, 64);
  EXPECT_EQ(failed.read_error, EIO);

  auto played = std::make_unique<EndlessText>();
  played->fail_at = 3;
  ResponseCheck good;
  good.bytes = 1000;
  good.keys = 1000;
  ScriptedKeyboard keyboard;
  keyboard.feed(std::make_unique<ResponseSteps>(std::move(played), good, 64));
  for (int i = 0; i < 128; ++i) ASSERT_EQ(keyboard.wait(), character_key('a')) << i;
  try {
    keyboard.wait();
    ADD_FAILURE() << "a key past a failed read";
  } catch (const KeyboardClosed& e) {
    EXPECT_NE(std::string(e.what()).find("cannot read the response file: "), std::string::npos) << e.what();
  }
}

}  // namespace
