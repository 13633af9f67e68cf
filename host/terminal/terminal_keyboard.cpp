#include "host/terminal/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "host/signals/ending_signals.h"
#include "host/signals/sleeping_clock.h"

TerminalKeyboard::TerminalKeyboard(int input_fd, int wake_fd, KeyDecoder decoder, TerminalHooks hooks)
    : input_fd_(input_fd), wake_fd_(wake_fd), decoder_(std::move(decoder)), hooks_(std::move(hooks)) {}

void TerminalKeyboard::take_early_input(std::string_view bytes, std::size_t typed_before_raw) {
  typed_ahead_ = typed_before_raw;
  std::string copy(bytes);
  take_bytes(copy.data(), copy.size());
}

void TerminalKeyboard::take_bytes(char* bytes, std::size_t count) {
  const std::size_t ahead = std::min(typed_ahead_, count);
  std::replace(bytes, bytes + ahead, '\n', '\r');
  typed_ahead_ -= ahead;
  if (count > 0) decoder_.feed(std::string_view(bytes, count), steady_now_ms());
}

bool TerminalKeyboard::holding() const { return !closed_ && hooks_.screen_hidden && hooks_.screen_hidden(); }

void TerminalKeyboard::decode_ready() {
  while (std::optional<Key> key = decoder_.next(steady_now_ms())) queue_.push_back(*key);
}

int TerminalKeyboard::read_input(int timeout_ms) {
  // A hang-up brings SIGHUP and the end of the input together: the signal is
  // the reason, whichever is seen first.
  stop_if_ending_signal();
  if (closed_) return -1;
  // A poll fd of -1 is skipped: without a wake pipe or ending signals only the input counts.
  pollfd fds[3] = {{input_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}, {ending_signal_fd(), POLLIN, 0}};
  const int ready = ::poll(fds, 3, timeout_ms);
  // An ending signal stops the wait; it is the program's end, not the terminal's.
  stop_if_ending_signal();
  if (ready <= 0) return 0;  // nothing yet, or a signal: the caller looks again
  if ((fds[1].revents & POLLIN) != 0) {
    char drain[64];
    while (::read(wake_fd_, drain, sizeof drain) > 0) {
    }
    if (hooks_.follow_size) hooks_.follow_size();
  }
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    char bytes[256];
    const ssize_t n = ::read(input_fd_, bytes, sizeof bytes);
    if (n > 0) {
      take_bytes(bytes, static_cast<std::size_t>(n));
      return static_cast<int>(n);
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      closed_ = true;  // end of input, or the terminal hung up (EIO)
      return -1;
    }
  }
  return 0;
}

std::optional<Key> TerminalKeyboard::poll() {
  read_input(0);
  decode_ready();
  if (queue_.empty() || holding()) return std::nullopt;
  Key key = queue_.front();
  queue_.pop_front();
  return key;
}

Key TerminalKeyboard::wait() {
  for (;;) {
    stop_if_ending_signal();  // also with keys queued: the program is to end, not to go on
    decode_ready();
    if (!queue_.empty() && !holding()) {
      Key key = queue_.front();
      queue_.pop_front();
      return key;
    }
    int timeout = -1;
    if (std::optional<std::int64_t> deadline = decoder_.deadline()) {
      timeout = static_cast<int>(std::clamp<std::int64_t>(*deadline - steady_now_ms(), 0, 60000));
    }
    if (read_input(timeout) < 0) {
      // What came before the end still counts, a lone Esc included.
      while (std::optional<Key> key = decoder_.next(INT64_MAX)) queue_.push_back(*key);
      decoder_.reset();
      if (!queue_.empty()) continue;
      throw KeyboardClosed("the terminal closed");
    }
  }
}

void TerminalKeyboard::flush() {
  while (read_input(0) > 0) {
    // Drains whatever has arrived; a partial sequence goes with it.
  }
  decoder_.reset();
  queue_.clear();
}
