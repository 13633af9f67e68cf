#pragma once
// The line frontend put together: the transcript on an output, its display
// and bell, and the keys, from cooked lines of an input or from a keyboard
// given (a response file's).

#include <memory>

#include "host/lines/lines_display.h"
#include "host/lines/lines_keyboard.h"
#include "host/lines/lines_output.h"
#include "host/lines/transcript.h"

class LinesFrontend {
 public:
  // Lines read from input_fd; the answers are written after their questions
  // unless input_fd is a terminal that echoes them itself. progress false
  // (--no-progress): no line tells a copy's progress.
  LinesFrontend(int input_fd, int output_fd, bool progress);
  // Keys from keys (a response file's), each answer written after its
  // question. Nobody answers through the output, so a reader that goes away
  // only fails the transcript: the run goes on.
  LinesFrontend(Keyboard& keys, int output_fd, bool progress);
  LinesFrontend(const LinesFrontend&) = delete;
  LinesFrontend& operator=(const LinesFrontend&) = delete;

  Display& display() { return display_; }
  Keyboard& keyboard() { return keyboard_; }
  Bell& bell() { return bell_; }
  // The dialogue is over: the last changes and a line end.
  void finish() { transcript_.finish(); }
  // errno of the transcript's failed write (its reader went away); 0 if none.
  int output_error() const { return output_.write_error(); }

 private:
  LinesOutput output_;
  Transcript transcript_;
  LinesDisplay display_;
  LinesBell bell_;
  std::unique_ptr<LinesKeyboard> lines_;  // the cooked lines' keyboard, when keys come from them
  TranscribedKeyboard keyboard_;
};

// Whether fd is a terminal whose line discipline echoes what is typed.
bool terminal_echoes(int fd);
