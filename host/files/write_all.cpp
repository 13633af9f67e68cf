// Bytes to a descriptor, in full or with the reason.

#include "host/files/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/signals/ending_signals.h"
#include "platform/ending_signal.h"

namespace {

// A second look now and then, in case the wake-up was taken by another poll.
constexpr int kRecheckMs = 250;

// Waits until fd takes bytes again; false once an ending signal is noted.
bool wait_writable(int fd) {
  while (ending_signal() == 0) {
    pollfd fds[2] = {{fd, POLLOUT, 0}, {ending_signal_fd(), POLLIN, 0}};
    const int ready = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, kRecheckMs);
    if (ready > 0 && fds[0].revents != 0) return true;  // writable, or an error the write will tell
  }
  return false;
}

}  // namespace

WriteOutcome write_all(int fd, std::string_view bytes) {
  WriteOutcome outcome;
  while (outcome.written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + outcome.written, bytes.size() - outcome.written);
    if (n > 0) {
      outcome.written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (wait_writable(fd)) continue;
      outcome.error = EINTR;
      return outcome;
    }
    outcome.error = n < 0 ? errno : EIO;
    return outcome;
  }
  return outcome;
}
