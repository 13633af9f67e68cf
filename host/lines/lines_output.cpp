// Whole writes to the line frontend's output; a broken pipe as an ending signal.

#include "host/lines/lines_output.h"

#include <unistd.h>

#include <cerrno>

#include "platform/ending_signal.h"

LinesOutput::LinesOutput(int fd) : fd_(fd), old_pipe_action_{} {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &old_pipe_action_);
}

LinesOutput::~LinesOutput() { sigaction(SIGPIPE, &old_pipe_action_, nullptr); }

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
    note_ending_signal(SIGPIPE);
  }
}
