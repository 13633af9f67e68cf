#pragma once
// Bytes to a host descriptor, all of them or the reason why not, never
// waiting past an ending signal: a pipe whose reader stalls holds the
// program no longer than the user wants.

#include <cstddef>
#include <string_view>

struct WriteOutcome {
  std::size_t written = 0;  // bytes the descriptor took
  int error = 0;            // 0 when it took them all; else errno (EPIPE: the reader went away;
                            // EINTR: an ending signal came while it waited)
};

// Writes bytes to fd. A descriptor that would block (opened O_NONBLOCK) is
// waited on until it takes more or an ending signal is noted.
WriteOutcome write_all(int fd, std::string_view bytes);
