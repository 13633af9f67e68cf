/*
 * Checks that an armed handler takes one error and no further one until it resumes, and that
 * disarming in the middle of handling raises the handled error again. The trap is plain state
 * passed to free functions, so the first two tests each lead one trap through a sequence of calls
 * in which every step depends on those before. The last test compares the message texts by error
 * number.
 */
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
  // Resuming ends the handling, so the same disarm that raised 53 above now passes quietly and
  // leaves no handler to take an error.
  resume_at(trap);
  arm_error_trap(trap, 3);
  EXPECT_NO_THROW(disarm_error_trap(trap));
  EXPECT_FALSE(take_error(trap, 53));
}

TEST(RunTimeError, MessagesAndTheUnprintableFallback) {
  // Numbers without a text of their own, such as 1, 7, 56 and 255, must all give the fallback.
  struct Case {
    int number;
    std::string_view message;
  };
  // The stop shows these texts as they stand: a slip in one goes unseen elsewhere.
  const Case cases[] = {
      {5, "Illegal function call"},  {6, "Overflow"},
      {52, "Bad file name or number"}, {53, "File not found"},
      {54, "Bad file mode"},         {55, "File already open"},
      {57, "Device I/O error"},      {61, "Disk full"},
      {62, "Input past end of file"}, {64, "Bad file name"},
      {67, "Too many files"},        {68, "Device unavailable"},
      {70, "Permission denied"},     {71, "Disk not ready"},
      {72, "Disk-media error"},      {75, "Path/File access error"},
      {76, "Path not found"},        {1, "Unprintable error"},
      {7, "Unprintable error"},      {56, "Unprintable error"},
      {255, "Unprintable error"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_message(c.number), c.message) << c.number;
}
