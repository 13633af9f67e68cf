#pragma once
// Standard output for the line frontend: each piece written whole, and a
// reader that went away (a closed pipe, a gone terminal) ends the run.

#include <csignal>
#include <string_view>

class LinesOutput {
 public:
  // While it lives, SIGPIPE is ignored: a write to a closed pipe fails
  // instead of killing the process with files half-written.
  explicit LinesOutput(int fd);
  ~LinesOutput();
  LinesOutput(const LinesOutput&) = delete;
  LinesOutput& operator=(const LinesOutput&) = delete;

  // Writes all of text. Once a write fails nothing more is written, and the
  // run is told to end as from SIGPIPE, where it next looks (a key wait, a
  // pause, a disk call), through its ordinary end.
  void write(std::string_view text);
  bool reader_gone() const { return gone_; }

 private:
  int fd_;
  bool gone_ = false;                 // a write failed: the reader is gone
  struct sigaction old_pipe_action_;  // SIGPIPE's action before
};
