#pragma once
// The program's time on a real terminal: starts the screen library in raw
// mode and, at every end, gives the terminal back as it found it, with the
// final DOS screen left in view on the normal screen.
//
// Raw mode: Ctrl+C, Ctrl+Z and Ctrl+\ arrive as keys, never as signals.
// SIGQUIT and the fatal signals restore the terminal before the process dies
// of them. SIGTERM, SIGINT and SIGHUP end the program through its own end
// (EndingSignal), with the final screen; after SIGHUP nothing is written.
// A resize redraws the screen.

#include <memory>
#include <string>

#include "platform/bell.h"
#include "platform/display.h"
#include "platform/keyboard.h"

// How the session shows the program.
struct TerminalSettings {
  bool progress = true;  // a long copy's progress over the screen; false: left out
};

class TerminalSession {
 public:
  // Starts on standard input and output; nothing, with the reason in error,
  // when they are no terminal the screen library can drive.
  static std::unique_ptr<TerminalSession> start(std::string& error, const TerminalSettings& settings = {});
  // Ends the screen library and writes the final screen again, cursor visible
  // where the DOS cursor stood; after SIGHUP (the terminal is gone) it only
  // puts the terminal's modes back.
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  Display& display();
  Keyboard& keyboard();
  Bell& bell();
  // Something will be said on this terminal after the end: the end leaves
  // the cursor on a line of its own below the final screen.
  void lines_follow();

  struct Parts;

 private:
  explicit TerminalSession(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;  // the display, keyboard and bell, and what restores the terminal
};

// True when fd is a terminal, the one standard output (the dialogue's
// screen) is on: what is written to it lands on that screen.
bool shares_dialogue_terminal(int fd);
