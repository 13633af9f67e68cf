// The line frontend's pieces, built in the order they depend on each other.

#include "host/lines/lines_frontend.h"

#include <termios.h>
#include <unistd.h>

// The sink captures this, so the object must stay where it was built; lines_ must precede
// keyboard_, which keeps a reference to what it points to.
LinesFrontend::LinesFrontend(int input_fd, int output_fd, bool progress)
    : output_(output_fd, ReaderGone::ends_run),
      transcript_([this](std::string_view text) { output_.write(text); }, !terminal_echoes(input_fd)),
      display_(transcript_, progress),
      bell_(transcript_),
      lines_(std::make_unique<LinesKeyboard>(input_fd, transcript_)),
      keyboard_(*lines_, transcript_) {}

// lines_ stays null; keys is held by reference and must outlive the frontend.
LinesFrontend::LinesFrontend(Keyboard& keys, int output_fd, bool progress)
    : output_(output_fd, ReaderGone::fails_transcript),
      transcript_([this](std::string_view text) { output_.write(text); }, true),
      display_(transcript_, progress),
      bell_(transcript_),
      keyboard_(keys, transcript_) {}

// A pipe, a file or a failed tcgetattr gives false, and the transcript then writes the answers.
bool terminal_echoes(int fd) {
  termios modes{};
  return isatty(fd) == 1 && tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ECHO) != 0;
}
