#pragma once
// Waiting on a host file that may never become ready (a FIFO with no writer,
// a terminal nobody types at) without outliving the first ending signal.

// Blocks until fd can be read without blocking (or has reached its end):
// true; false as soon as an ending signal is noted.
bool wait_readable(int fd);
