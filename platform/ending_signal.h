#pragma once
// An ending signal (SIGTERM, SIGINT, SIGHUP) as the program sees it: noted by
// the host's handler, acted on where the program next looks (a key wait, a
// pause, a disk call) by throwing EndingSignal, so that it unwinds as from
// any other end: open output dropped, the terminal given back, the final
// screen shown. The handlers themselves are the host's (ending_signals.h).

// Thrown where an ending signal is found; the exit status is 128 + number.
struct EndingSignal {
  int number;
};

// The first ending signal noted, or 0.
int ending_signal();
// Throws EndingSignal when one is noted.
void stop_if_ending_signal();
// Notes a signal unless one is noted already: what the handler does, and
// what tests do in its place. True when this was the first; the first stays.
// Async-signal-safe.
bool note_ending_signal(int number);
// Forgets a noted signal (tests).
void forget_ending_signal();
