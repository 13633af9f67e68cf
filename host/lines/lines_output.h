#pragma once
// Standard output for the line frontend: each piece written whole. A reader
// that went away (a closed pipe, a gone terminal) ends a run that a person
// answers through it; a response file's transcript is an output file like
// --log, whose loss the run survives.

#include <string_view>

#include "host/signals/broken_pipe.h"

// What a reader going away means to the run.
enum class ReaderGone {
  ends_run,          // the person answering sees no more questions
  fails_transcript,  // the run goes on; the transcript is a failed output
};

class LinesOutput {
 public:
  // While it lives, SIGPIPE is ignored: a write to a closed pipe fails
  // instead of killing the process with files half-written.
  LinesOutput(int fd, ReaderGone when_gone);
  LinesOutput(const LinesOutput&) = delete;
  LinesOutput& operator=(const LinesOutput&) = delete;

  // Writes all of text. Once a write fails nothing more is written; with
  // ReaderGone::ends_run the run is told to end as from SIGPIPE, where it
  // next looks (a key wait, a pause, a disk call), through its ordinary end.
  void write(std::string_view text);
  bool reader_gone() const { return gone_; }
  // errno of the write that failed; 0 while all went out.
  int write_error() const { return error_; }

 private:
  int fd_;
  ReaderGone when_gone_;
  bool gone_ = false;  // a write failed: the reader is gone
  int error_ = 0;
  BrokenPipeIgnored broken_pipes_;
};
