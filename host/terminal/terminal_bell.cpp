/*
 * Brackets the curses beep with the writing hook, if set.
 */
#include "host/terminal/terminal_bell.h"

#include <curses.h>

void TerminalBell::ring() {
  if (hooks_.writing) hooks_.writing(true);
  beep();
  if (hooks_.writing) hooks_.writing(false);
}
