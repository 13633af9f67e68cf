#pragma once
// What the terminal's display and keyboard ask of the session that made them.
// TerminalSession::start makes one and gives it to both; a test gives its own.
// Any hook may be left empty.

#include <functional>

struct TerminalHooks {
  // The terminal has signalled a new size: lay the screen out for it. The
  // display runs it before it draws, the keyboard when the signal wakes its
  // wait; it does nothing when no resize is pending.
  std::function<void()> follow_size;
  // The screen cannot be seen now (the terminal is too small for it): keys
  // typed stay queued, as nobody answers a question they cannot see.
  std::function<bool()> screen_hidden;
  // The display has set the cursor's shape for the first time, so it is to
  // be given back at the end (also by a signal's handler, which cannot ask).
  std::function<void()> first_shape_change;
  // Marks the display's writes to the terminal (true before, false after):
  // once the program is ending, a write that a terminal which stopped
  // reading holds up is cut after a bound.
  std::function<void(bool)> writing;
};
