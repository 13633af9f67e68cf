#include "support/lines_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace scenario {

namespace {

// The read end of a pipe holding typed, its write end closed.
int typed_input(std::string_view typed) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe";
    return -1;
  }
  // A pipe holds 64 KiB at once: far more than the answers of a dialogue.
  EXPECT_EQ(write(fds[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  close(fds[1]);
  return fds[0];
}

}  // namespace

LinesRun::LinesRun(std::string_view typed)
    : input_(typed_input(typed)),
      transcript_([this](std::string_view text) { out_ += text; }, true),
      display_(transcript_),
      bell_(transcript_),
      lines_(input_, transcript_),
      keyboard_(lines_, transcript_) {}

LinesRun::~LinesRun() {
  if (input_ >= 0) close(input_);
}

}  // namespace scenario
