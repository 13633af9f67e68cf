// The noted ending signal: the first one noted is the one the program ends by.

#include "platform/ending_signal.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

#include "host/signals/ending_signals.h"

namespace {

struct EndingSignalTest : ::testing::Test {
  void SetUp() override { forget_ending_signal(); }
  void TearDown() override { forget_ending_signal(); }
};

TEST_F(EndingSignalTest, TheFirstSignalNotedStaysAndALaterOneIsToldItCameSecond) {
  EXPECT_EQ(ending_signal(), 0);
  EXPECT_TRUE(note_ending_signal(SIGTERM));
  EXPECT_FALSE(note_ending_signal(SIGINT)) << "a second signal is no first";
  EXPECT_EQ(ending_signal(), SIGTERM) << "the first is not overwritten";
  try {
    stop_if_ending_signal();
    ADD_FAILURE() << "no stop";
  } catch (const EndingSignal& e) {
    EXPECT_EQ(e.number, SIGTERM);
  }
}

TEST_F(EndingSignalTest, TheHandlerNotesTheSignalAndWakesThePoll) {
  EndingSignalScope scope;
  ASSERT_GE(ending_signal_fd(), 0);
  pollfd fd{ending_signal_fd(), POLLIN, 0};
  EXPECT_EQ(::poll(&fd, 1, 0), 0) << "nothing noted yet";
  std::raise(SIGHUP);  // once only: a second would end the test process
  EXPECT_EQ(ending_signal(), SIGHUP);
  EXPECT_TRUE(terminal_hung_up());
  EXPECT_EQ(::poll(&fd, 1, 0), 1);
}

}  // namespace
