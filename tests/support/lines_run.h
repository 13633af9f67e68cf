#pragma once
// The line frontend in-process: its transcript, display, bell and keyboard
// over lines typed into a pipe, the transcript kept in memory.

#include <string>
#include <string_view>

#include "app/frontend.h"
#include "host/lines/lines_display.h"
#include "host/lines/lines_keyboard.h"
#include "host/lines/transcript.h"
#include "host/memory/memory_clock.h"

namespace scenario {

class LinesRun final : public Frontend {
 public:
  // typed: the lines the user gives, all at once; the input ends after them.
  explicit LinesRun(std::string_view typed);
  ~LinesRun() override;
  LinesRun(const LinesRun&) = delete;
  LinesRun& operator=(const LinesRun&) = delete;

  Display& display() override { return display_; }
  Keyboard& keyboard() override { return keyboard_; }
  Bell& bell() override { return bell_; }
  Clock& clock() override { return clock_; }
  void release() override { transcript_.finish(); }

  // What was printed so far.
  const std::string& transcript() const { return out_; }

 private:
  int input_ = -1;  // the pipe's read end
  std::string out_;
  Transcript transcript_;
  LinesDisplay display_;
  LinesBell bell_;
  LinesKeyboard lines_;
  TranscribedKeyboard keyboard_;
  MemoryClock clock_;
};

}  // namespace scenario
