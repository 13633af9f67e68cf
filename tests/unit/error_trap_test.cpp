#include "runtime/error_trap.h"

#include <gtest/gtest.h>

#include "runtime/run_time_error.h"

TEST(ErrorTrap, AnErrorGoesToTheArmedHandlerOnceUntilResumed) {
  ErrorTrap trap;
  EXPECT_FALSE(take_error(trap, 53)) << "no handler armed";
  arm_error_trap(trap, 7);
  EXPECT_TRUE(take_error(trap, 53));
  EXPECT_TRUE(trap.handling);
  EXPECT_EQ(trap.error_number, 53);
  EXPECT_FALSE(take_error(trap, 62)) << "an error inside the handler is not trapped";
  resume_at(trap);
  EXPECT_TRUE(take_error(trap, 76)) << "after resuming the same handler takes the next error";
  EXPECT_EQ(trap.handler, 7);
}

TEST(ErrorTrap, DisarmingWhileHandlingReportsTheHandledError) {
  ErrorTrap trap;
  arm_error_trap(trap, 3);
  ASSERT_TRUE(take_error(trap, 53));
  try {
    disarm_error_trap(trap);
    FAIL() << "disarm inside a handler must raise the handled error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, 53);
  }
  resume_at(trap);
  arm_error_trap(trap, 3);
  EXPECT_NO_THROW(disarm_error_trap(trap));
  EXPECT_FALSE(take_error(trap, 53));
}

TEST(RunTimeError, MessagesAndTheUnprintableFallback) {
  EXPECT_EQ(error_message(5), "Illegal function call");
  EXPECT_EQ(error_message(75), "Path/File access error");
  EXPECT_EQ(error_message(76), "Path not found");
  EXPECT_EQ(error_message(1), "Unprintable error");
  EXPECT_EQ(error_message(255), "Unprintable error");
}
