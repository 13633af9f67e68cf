// A host file written whole or not at all.

#include "host/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/files/write_all.h"

namespace {

// A pipe, a terminal or a device takes the text as it is. Opened without
// waiting: a named pipe that nobody reads is refused at once, and a reader
// that stops reading holds the end only until an ending signal.
bool write_in_place(const std::string& target, const std::string& text, std::string* reason) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (reason != nullptr) *reason = errno == ENXIO ? "nothing reads from it" : std::strerror(errno);
    return false;
  }
  const WriteOutcome outcome = write_all(fd, text);
  ::close(fd);
  if (outcome.error != 0 && reason != nullptr) {
    *reason = outcome.error == EINTR ? "an ending signal came before it was written"
              : outcome.error == EPIPE ? "its reader went away"
                                       : std::strerror(outcome.error);
  }
  return outcome.error == 0;
}

}  // namespace

bool write_whole_file(const std::string& path, const std::string& text, std::string* reason) {
  std::string target = path;
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    target = resolved;
    std::free(resolved);
  }
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return write_in_place(target, text, reason);
  mode_t mode = old.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    if (reason != nullptr) *reason = std::strerror(errno);
    return false;
  }
  int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
  if (error == 0) error = write_all(fd, text).error;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    if (reason != nullptr) *reason = std::strerror(error);
  }
  return error == 0;
}

