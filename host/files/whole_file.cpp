// A host file written whole or not at all.

#include "host/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/drives/output_place.h"
#include "host/files/write_all.h"
#include "host/signals/ending_signals.h"

namespace {

void say(std::string* reason, const std::string& text) {
  if (reason != nullptr) *reason = text;
}

// A pipe, a terminal or a device takes the text as it is. Opened without
// waiting: a named pipe that nobody reads is refused at once, and a reader
// that stops reading holds the end only until an ending signal.
bool write_in_place(const OutputPlace& place, const std::string& text, std::string* reason) {
  const int follow = place.magic ? 0 : O_NOFOLLOW;
  const int fd = ::openat(place.folder(), place.name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | follow);
  if (fd < 0) {
    say(reason, errno == ENXIO ? "nothing reads from it" : std::strerror(errno));
    return false;
  }
  const WriteOutcome outcome = write_all(fd, text);
  ::close(fd);
  if (outcome.error != 0) {
    say(reason, outcome.error == EINTR   ? "an ending signal came before it was written"
                : outcome.error == EPIPE ? "its reader went away"
                                         : std::strerror(outcome.error));
  }
  return outcome.error == 0;
}

// The text in a new file beside the entry, in the same folder, then renamed
// over it: old (when there is one) gives the permissions.
bool replace_whole(const OutputPlace& place, const struct stat* old, const std::string& text, std::string* reason) {
  mode_t mode = 0;
  if (old != nullptr) {
    mode = old->st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 1000; ++attempt) {
    temp = "." + place.name + ".~vz" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::openat(place.folder(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    say(reason, std::strerror(errno));
    return false;
  }
  const int slot = remember_file_to_remove(place.folder(), temp.c_str());
  int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
  if (error == 0) error = write_all(fd, text).error;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::renameat(place.folder(), temp.c_str(), place.folder(), place.name.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlinkat(place.folder(), temp.c_str(), 0);
    say(reason, std::strerror(error));
  }
  forget_file_to_remove(slot);
  return error == 0;
}

// For /dev/stdout and its kind: when the process's own descriptor leads to a
// plain file, place becomes that file's (plain set). 0, or what went wrong.
int follow_to_plain_file(OutputPlace& place, bool& plain) {
  plain = false;
  const HostFd target(::openat(place.folder(), place.name.c_str(), O_PATH | O_CLOEXEC));
  struct stat st {};
  if (!target.valid() || ::fstat(target.get(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  plain = true;
  char real[PATH_MAX];
  const std::string self = "/proc/self/fd/" + std::to_string(target.get());
  if (::realpath(self.c_str(), real) == nullptr) return errno;
  const int error = find_output_place(real, place);
  return error == 0 && place.magic ? ELOOP : error;
}

}  // namespace

bool write_whole_file(const std::string& path, const std::string& text, std::string* reason) {
  OutputPlace place;
  if (const int e = find_output_place(path, place); e != 0) {
    say(reason, output_place_problem(e));
    return false;
  }
  if (place.magic) {
    bool plain = false;
    if (const int e = follow_to_plain_file(place, plain); e != 0) {
      say(reason, output_place_problem(e));
      return false;
    }
    if (!plain) return write_in_place(place, text, reason);
  }
  struct stat old {};
  const bool exists = ::fstatat(place.folder(), place.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && !S_ISREG(old.st_mode)) return write_in_place(place, text, reason);
  return replace_whole(place, exists ? &old : nullptr, text, reason);
}
