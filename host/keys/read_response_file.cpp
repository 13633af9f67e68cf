// Reading a response file from the host: a regular file checked in one pass
// and played from it in a second; anything that cannot be read twice checked
// as it arrives and held in memory for the play.

#include "host/keys/read_response_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/keys/response_parser.h"
#include "host/keys/response_steps.h"
#include "host/signals/signal_wait.h"
#include "platform/ending_signal.h"

namespace {

constexpr std::size_t kArrivalPiece = 1 << 16;

std::string cannot_read(int error) { return std::string("cannot read the file: ") + std::strerror(error); }

std::string too_large() {
  return "more than " + std::to_string(kHeldResponseFileLimit >> 20) +
         " MiB from a pipe or device, more than is held in memory (a regular file may be of any size)";
}

// The result of a pass that did not find the keys good.
ResponseFileRead refused(const ResponseCheck& check) {
  ResponseFileRead result;
  result.signal = check.signal;
  if (check.read_error != 0) result.error = cannot_read(check.read_error);
  if (check.error) result.error = describe(*check.error);
  return result;
}

ResponseFileRead played_from(std::unique_ptr<ResponseText> text, const ResponseCheck& check) {
  ResponseFileRead result;
  result.keys = std::make_unique<ResponseSteps>(std::move(text), check);
  return result;
}

// A regular file: as long as it is now, checked, then read again as it plays.
ResponseFileRead from_regular_file(int fd, std::uint64_t size) {
  // Read from start to end in the check: the most read-ahead the kernel gives.
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  auto text = std::make_unique<HostFileText>(fd);
  const ResponseCheck check = check_response_text(*text, size);
  if (check.signal != 0 || check.read_error != 0 || check.error) return refused(check);
  return played_from(std::move(text), check);
}

// Reads what arrives on fd into held, checking it as it comes: stops at the
// end, an error in the text (a device of NULs is refused at once), a failed
// read, a signal, or one byte past the limit.
ResponseCheck arrive(int fd, std::string& held) {
  ResponseCheck check;
  ResponseParser parser;
  std::size_t checked = 0;
  char piece[kArrivalPiece];
  while (!parser.finished() && held.size() <= kHeldResponseFileLimit) {
    if (!wait_readable(fd)) {
      check.signal = ending_signal();
      return check;
    }
    const std::size_t room = std::min<std::size_t>(sizeof piece, kHeldResponseFileLimit + 1 - held.size());
    const ssize_t count = ::read(fd, piece, room);
    if (count < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      check.read_error = errno;
      return check;
    }
    held.append(piece, static_cast<std::size_t>(count));
    checked += parser.parse(std::string_view(held).substr(checked), count == 0, nullptr);
  }
  check.error = parser.error();
  check.bytes = held.size();
  check.keys = parser.keys();
  return check;
}

// A pipe, a FIFO, a terminal or a device: held in memory from its check to its play.
ResponseFileRead from_stream(int fd) {
  std::string held;
  // Room for all it may hold, taken once; pages are only used as they fill.
  held.reserve(kHeldResponseFileLimit + 1);
  const ResponseCheck check = arrive(fd, held);
  ::close(fd);
  if (check.signal != 0 || check.read_error != 0 || check.error) return refused(check);
  if (held.size() > kHeldResponseFileLimit) {
    ResponseFileRead result;
    result.error = too_large();
    return result;
  }
  return played_from(std::make_unique<MemoryText>(std::move(held)), check);
}

}  // namespace

ResponseFileRead read_response_file(const std::string& path) {
  ResponseFileRead result;
  // Non-blocking: the open of a FIFO with no writer would wait past any signal.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    result.error = cannot_read(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.error = cannot_read(errno);
  } else if (S_ISDIR(info.st_mode)) {
    result.error = "a folder, not a response file";
  } else if (S_ISREG(info.st_mode) && info.st_size > 0) {
    return from_regular_file(fd, static_cast<std::uint64_t>(info.st_size));
  } else {
    // A regular file of no size may be one the kernel makes as it is read (/proc).
    return from_stream(fd);
  }
  ::close(fd);
  return result;
}
