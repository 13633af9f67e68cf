// Cooked lines read at each wait and given out as the keys of one answer.

#include "host/lines/lines_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/signals/ending_signals.h"
#include "platform/ending_signal.h"

namespace {

constexpr Key kEnter = character_key(13);

}  // namespace

LinesKeyboard::LinesKeyboard(int input_fd, Transcript& transcript)
    : input_fd_(input_fd), transcript_(transcript) {}

std::optional<Key> LinesKeyboard::poll() {
  if (queue_.empty()) return std::nullopt;
  Key key = queue_.front();
  queue_.pop_front();
  return key;
}

Key LinesKeyboard::wait() {
  stop_if_ending_signal();
  if (std::optional<Key> key = poll()) return *key;
  transcript_.settle_wait();
  const std::optional<std::string> line = read_line();
  if (!line) throw KeyboardClosed("the input ended");
  const std::string codes = answer_codes(*line);
  if (transcript_.wait_kind() == WaitKind::key) {
    // One key: the line's first character; the rest of the line is dropped.
    queue_.push_back(codes.empty() ? kEnter : character_key(static_cast<std::uint8_t>(codes[0])));
  } else {
    for (char c : codes) queue_.push_back(character_key(static_cast<std::uint8_t>(c)));
    queue_.push_back(kEnter);
  }
  return *poll();
}

void LinesKeyboard::flush() { queue_.clear(); }

std::optional<std::string> LinesKeyboard::read_line() {
  for (;;) {
    if (std::optional<std::string> line = buffer_.take_line()) return line;
    if (ended_) return buffer_.take_rest();
    pollfd fds[2] = {{input_fd_, POLLIN, 0}, {ending_signal_fd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    const int ready = ::poll(fds, count, -1);
    stop_if_ending_signal();
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw KeyboardClosed(std::string("cannot read the input: ") + std::strerror(errno));
    }
    if (fds[0].revents == 0) continue;
    char bytes[4096];
    const ssize_t got = ::read(input_fd_, bytes, sizeof bytes);
    if (got > 0) {
      buffer_.feed(std::string_view(bytes, static_cast<std::size_t>(got)));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      ended_ = true;  // the end of a pipe or file, or a terminal gone (EIO)
    }
  }
}
