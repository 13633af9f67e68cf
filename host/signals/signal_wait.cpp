// A poll on the file and the ending signals' wake pipe together.

#include "host/signals/signal_wait.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/signals/ending_signals.h"

bool wait_readable(int fd) {
  for (;;) {
    if (ending_signal() != 0) return false;
    pollfd fds[2] = {{fd, POLLIN, 0}, {ending_signal_fd(), POLLIN, 0}};
    // Without the handlers there is no wake pipe: poll ignores a negative fd.
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno != EINTR) return true;  // the read that follows says why
    if (ending_signal() != 0) return false;
    if (ready > 0 && fds[0].revents != 0) return true;
    if (fds[1].revents != 0) {
      // A wake for a signal forgotten since (tests do): emptied, or the poll would spin.
      char drained[16];
      while (::read(fds[1].fd, drained, sizeof drained) > 0) {
      }
    }
  }
}
