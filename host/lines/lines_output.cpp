// Whole writes to the line frontend's output; a broken pipe as an ending
// signal or as a failed transcript.

#include "host/lines/lines_output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/ending_signal.h"

LinesOutput::LinesOutput(int fd, ReaderGone when_gone) : fd_(fd), when_gone_(when_gone) {}

void LinesOutput::write(std::string_view text) {
  while (!gone_ && !text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n > 0) {
      text.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EPIPE, EIO, a full disk: nobody reads the rest of the dialogue.
    gone_ = true;
    error_ = n < 0 ? errno : ENOSPC;
    if (when_gone_ == ReaderGone::ends_run) note_ending_signal(SIGPIPE);
  }
}
