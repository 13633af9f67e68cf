#include "host/terminal/terminal_bell.h"

#include <curses.h>

void TerminalBell::ring() { beep(); }
