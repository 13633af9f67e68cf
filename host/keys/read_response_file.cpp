// Reading a response file from the host: the whole text in one allocation of
// its size, then its keys.

#include "host/keys/read_response_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "host/keys/response_file.h"

namespace {

constexpr std::size_t kChunk = 1 << 16;

std::string cannot_read(int error) { return std::string("cannot read the file: ") + std::strerror(error); }

std::string too_large(const struct stat& info) {
  std::string size = S_ISREG(info.st_mode) ? " (" + std::to_string(info.st_size) + " bytes)" : "";
  return "too large to hold in memory" + size;
}

// The file's bytes appended to text; the errno of a failed read, or 0.
int read_all(int fd, std::string& text) {
  char chunk[kChunk];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

// The text and its keys; throws std::bad_alloc (or length_error) when either
// does not fit.
ResponseFileRead read_open_file(int fd, const struct stat& info) {
  ResponseFileRead result;
  std::string text;
  // The size known beforehand is taken at once: growing by doubling would
  // hold both the old and the new copy at the end.
  if (S_ISREG(info.st_mode)) text.reserve(static_cast<std::size_t>(info.st_size));
  if (const int error = read_all(fd, text); error != 0) {
    result.error = cannot_read(error);
    return result;
  }
  ResponseFile parsed = parse_response_file(text);
  if (parsed.error) {
    result.error = describe(*parsed.error);
  } else {
    result.keys = std::move(parsed.keys);
  }
  return result;
}

}  // namespace

ResponseFileRead read_response_file(const std::string& path) {
  ResponseFileRead result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = cannot_read(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.error = cannot_read(errno);
  } else if (S_ISDIR(info.st_mode)) {
    result.error = "a folder, not a response file";
  } else {
    try {
      result = read_open_file(fd, info);
    } catch (const std::bad_alloc&) {
      result.error = too_large(info);
    } catch (const std::length_error&) {
      result.error = too_large(info);
    }
  }
  ::close(fd);
  return result;
}
