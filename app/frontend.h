#pragma once
// The user's side of a run: where the screen is shown, where the keys come
// from, the bell, and the clock that keeps the pauses. A terminal, a
// response file and a test each make one; the run (run_assembly.h) takes
// any of them alike.

#include <functional>
#include <memory>
#include <string>

#include "platform/bell.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard.h"

class Frontend {
 public:
  virtual ~Frontend() = default;
  virtual Display& display() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual Bell& bell() = 0;
  virtual Clock& clock() = 0;
  // The dialogue is over: what the frontend took (the terminal) is given
  // back before the run says anything more. Called once, before the end's
  // files are written; nothing by default.
  virtual void release() {}
  // Told before release when the run will say more on the terminal the
  // frontend draws on (its last words, a log held back): the frontend then
  // leaves room for them. Nothing by default.
  virtual void lines_follow() {}
  // After release: why an output the frontend wrote as it went (a response
  // file's transcript) could not be written in full, as one line; empty when
  // it was, or when the frontend writes none. The run then ends as with any
  // output file that failed.
  virtual std::string output_failure() const { return {}; }
};

// A frontend of four pieces that someone else owns (a test's memory
// display, scripted keyboard, counting bell and fake clock).
class FrontendOf final : public Frontend {
 public:
  FrontendOf(Display& display, Keyboard& keyboard, Bell& bell, Clock& clock)
      : display_(display), keyboard_(keyboard), bell_(bell), clock_(clock) {}
  Display& display() override { return display_; }
  Keyboard& keyboard() override { return keyboard_; }
  Bell& bell() override { return bell_; }
  Clock& clock() override { return clock_; }

 private:
  Display& display_;
  Keyboard& keyboard_;
  Bell& bell_;
  Clock& clock_;
};

// Makes the frontend once the run catches the ending signals and its log has
// its start line; nothing, with the one line that says why in error, when it
// cannot (a response file that does not read, no terminal). Throws
// EndingSignal when an ending signal ends the making (a response file's read
// waiting for a FIFO's writer).
using FrontendMaker = std::function<std::unique_ptr<Frontend>(std::string& error)>;

// A frontend as the run is told of it before it is made.
struct FrontendChoice {
  std::string input;         // the log's start line names it: "terminal", "keys"
  bool on_terminal = false;  // it draws on the terminal standard output is on
  FrontendMaker make;
  std::string frontend = {};  // the log's start line names it when not the screen's: "lines"
};
