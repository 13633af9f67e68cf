#pragma once
// Keys from cooked lines: the terminal's line discipline echoes and edits,
// and a whole line answers the wait that reads it. Lines are read only when
// the program waits, so a flush of typed-ahead keys never drops an answer
// given in advance (a pipe of answers works).

#include <deque>
#include <optional>
#include <string>

#include "host/lines/answer_line.h"
#include "host/lines/transcript.h"
#include "platform/keyboard.h"

class LinesKeyboard final : public Keyboard {
 public:
  // The transcript says what the program waits for, and prints the question
  // before a line is read.
  LinesKeyboard(int input_fd, Transcript& transcript);

  // The rest of the line being delivered; never reads.
  std::optional<Key> poll() override;
  // A one-key wait takes the line's first character, or Enter for an empty
  // line; a line entry its characters and Enter. Throws KeyboardClosed at the
  // end of the input, EndingSignal once one is noted (Ctrl+C is SIGINT).
  Key wait() override;
  void flush() override;

 private:
  // The next line's bytes, blocking; nothing once the input has ended.
  std::optional<std::string> read_line();

  int input_fd_;
  Transcript& transcript_;
  LineBuffer buffer_;      // input read and not yet taken as lines
  std::deque<Key> queue_;  // the keys of the line being delivered
  bool ended_ = false;     // the input has ended
};
