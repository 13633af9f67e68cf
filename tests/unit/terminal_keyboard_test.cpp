#include "host/terminal/terminal_keyboard.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>

#include "host/signals/ending_signals.h"
#include "host/terminal/key_sequences.h"

namespace {

// A keyboard reading from a pipe that stands in for the terminal, with a
// second pipe for the resize signal. Every byte is written before it is
// read, so nothing here waits on the clock.
struct PipeKeyboard {
  int input[2] = {-1, -1};
  int wake[2] = {-1, -1};
  int resizes = 0;
  std::function<bool()> hidden;  // the screen cannot be seen; empty: always seen
  std::unique_ptr<TerminalKeyboard> keyboard;

  PipeKeyboard() {
    EXPECT_EQ(pipe(input), 0);
    EXPECT_EQ(pipe2(wake, O_NONBLOCK), 0);
    KeyDecoder decoder(key_sequences([](std::string_view) { return std::optional<std::string>(); }),
                       kDefaultEscapeDelayMs, true);
    TerminalHooks hooks;
    hooks.follow_size = [this] { ++resizes; };
    hooks.screen_hidden = [this] { return hidden && hidden(); };
    keyboard = std::make_unique<TerminalKeyboard>(input[0], wake[0], std::move(decoder), std::move(hooks));
  }
  ~PipeKeyboard() {
    for (int fd : {input[0], input[1], wake[0], wake[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  void type(const std::string& bytes) { ASSERT_EQ(write(input[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void hang_up() {
    close(input[1]);
    input[1] = -1;
  }
};

constexpr Key ch(char c) { return character_key(static_cast<std::uint8_t>(c)); }

TEST(TerminalKeyboard, KeysTypedAheadComeInArrivalOrder) {
  PipeKeyboard p;
  EXPECT_EQ(p.keyboard->poll(), std::nullopt) << "nothing typed: a poll does not wait";
  p.type("a\x1b[Db\r");
  EXPECT_EQ(p.keyboard->wait(), ch('a'));
  EXPECT_EQ(p.keyboard->poll(), std::optional<Key>(extended_key(75)));
  EXPECT_EQ(p.keyboard->poll(), std::optional<Key>(ch('b')));
  EXPECT_EQ(p.keyboard->wait(), ch('\r'));
  EXPECT_EQ(p.keyboard->poll(), std::nullopt);
}

TEST(TerminalKeyboard, FlushDropsEverythingTypedSoFar) {
  PipeKeyboard p;
  p.type("abc");
  EXPECT_EQ(p.keyboard->wait(), ch('a'));
  p.type("de\x1b[1;");  // a sequence cut short goes too
  p.keyboard->flush();
  EXPECT_EQ(p.keyboard->poll(), std::nullopt);
  p.type("x");
  EXPECT_EQ(p.keyboard->wait(), ch('x'));
}

TEST(TerminalKeyboard, TheEndOfInputClosesTheKeyboardAfterTheKeysBeforeIt) {
  PipeKeyboard p;
  p.type("y\x1b");  // a lone Esc just before the end still counts
  p.hang_up();
  EXPECT_EQ(p.keyboard->wait(), ch('y'));
  EXPECT_EQ(p.keyboard->wait(), ch('\x1b'));
  EXPECT_THROW(p.keyboard->wait(), KeyboardClosed);
  EXPECT_THROW(p.keyboard->wait(), KeyboardClosed) << "and stays closed";
  EXPECT_EQ(p.keyboard->poll(), std::nullopt);
}

TEST(TerminalKeyboard, AResizeWhileWaitingRedrawsAndTheWaitGoesOn) {
  PipeKeyboard p;
  ASSERT_EQ(write(p.wake[1], "r", 1), 1);
  p.type("k");
  EXPECT_EQ(p.keyboard->wait(), ch('k'));
  EXPECT_EQ(p.resizes, 1);
  ASSERT_EQ(write(p.wake[1], "rr", 2), 2);  // two signals before anyone looked: one redraw
  EXPECT_EQ(p.keyboard->poll(), std::nullopt);
  EXPECT_EQ(p.resizes, 2);
}

}  // namespace

namespace {

TEST(TerminalKeyboard, KeysTypedWhileTheScreenIsHiddenWaitUntilItIsSeen) {
  PipeKeyboard p;
  p.hidden = [&] { return p.resizes == 0; };  // hidden until the first resize
  p.type("y\r");
  EXPECT_EQ(p.keyboard->poll(), std::nullopt) << "typed, but not handed out";
  ASSERT_EQ(write(p.wake[1], "r", 1), 1);
  EXPECT_EQ(p.keyboard->wait(), ch('y')) << "the screen is seen again: the keys come, in order";
  EXPECT_EQ(p.keyboard->poll(), std::optional<Key>(ch('\r')));
}

TEST(TerminalKeyboard, AHiddenScreenDoesNotHoldKeysPastTheEndOfInput) {
  PipeKeyboard p;
  p.hidden = [] { return true; };
  p.type("q");
  p.hang_up();
  EXPECT_EQ(p.keyboard->wait(), ch('q'));
  EXPECT_THROW(p.keyboard->wait(), KeyboardClosed);
}

}  // namespace

namespace {

TEST(TerminalKeyboard, KeysTypedBeforeRawModeTakeCrAndLfAsEnter) {
  struct Case {
    const char* what;
    std::size_t typed_ahead;  // bytes already waiting when the terminal went raw
    std::string early;        // read before the keyboard was made (around the terminal's replies)
    std::string bytes;        // all of them written before the first read
    std::string want;         // the key codes, in order
  };
  const std::string many(300, '\n');  // more than one read takes
  const Case cases[] = {
      {"LF and CR before raw mode are Enter, LF after it Ctrl+Enter", 5, "", "y\nn\r\na\n", "y\rn\r\ra\n"},
      {"nothing typed ahead: LF stays Ctrl+Enter", 0, "", "y\n", "y\n"},
      {"the count goes on over several reads", 300, "", many + "\n", std::string(300, '\r') + "\n"},
      {"early input first, the count goes on into the reads", 4, "y\nn", "\nx\n", "y\rn\rx\n"},
      {"early input only", 2, "\n\n", "\n", "\r\r\n"},
  };
  for (const Case& c : cases) {
    PipeKeyboard p;
    p.keyboard->take_early_input(c.early, c.typed_ahead);
    p.type(c.bytes);
    std::string got;
    while (got.size() < c.want.size()) got += static_cast<char>(p.keyboard->wait().code);
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_EQ(p.keyboard->poll(), std::nullopt) << c.what;
  }
}

// An ending signal is the end of the program, not of the terminal: it wins
// over keys waiting and over input that has ended (a hang-up brings both).
TEST(TerminalKeyboard, AnEndingSignalStopsTheWaitsWhateverTheInput) {
  struct Case {
    const char* what;
    const char* typed;
    bool hang_up;
  };
  for (const Case& c : {Case{"nothing typed", "", false}, Case{"keys waiting", "ab", false},
                        Case{"the input ended", "", true}}) {
    SCOPED_TRACE(c.what);
    PipeKeyboard p;
    p.type(c.typed);
    if (c.hang_up) p.hang_up();
    if (*c.typed != '\0') {
      EXPECT_EQ(p.keyboard->poll(), std::optional<Key>(ch('a'))) << "b is queued now";
    }
    note_ending_signal(SIGHUP);
    EXPECT_THROW(p.keyboard->wait(), EndingSignal);
    EXPECT_THROW(p.keyboard->poll(), EndingSignal);
    forget_ending_signal();
  }
}

}  // namespace
