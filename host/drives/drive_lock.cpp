// The drive locks of an installation.

#include "host/drives/drive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/ending_signal.h"

namespace {

constexpr int kRetryMs = 50;

void pause_ms(int ms) {
  timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000L};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR && ending_signal() == 0) {
  }
}

// Tries the lock of fd until wait_ms have passed: true once it is held.
bool lock_within(int fd, int wait_ms) {
  for (int waited = 0;; waited += kRetryMs) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return true;  // a host without locks: nothing to wait for
    if (waited >= wait_ms) return false;
    stop_if_ending_signal();
    pause_ms(std::min(kRetryMs, wait_ms - waited));
    stop_if_ending_signal();
  }
}

}  // namespace

std::string DriveInUse::message() const {
  std::string text = std::string("drive ") + letter + " (" + folder + ") is being written by another installation";
  if (holder > 0) text += " (process " + std::to_string(holder) + ")";
  return text + "; nothing was written; try again once it has finished";
}

pid_t flock_holder(const struct stat& st) {
  // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
  std::ifstream locks("/proc/locks");
  std::ostringstream wanted;
  wanted << std::hex;
  wanted.fill('0');
  wanted.width(2);
  wanted << major(st.st_dev) << ':';
  wanted.width(2);
  wanted << minor(st.st_dev) << ':' << std::dec << st.st_ino;
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string id, kind, mode, access, file;
    long pid = 0;
    if (!(fields >> id >> kind)) continue;
    if (kind != "FLOCK") continue;  // another kind of lock, or "->" of one waiting
    if (fields >> mode >> access >> pid >> file && file == wanted.str()) return static_cast<pid_t>(pid);
  }
  return 0;
}

void DriveLocks::take(std::span<const HostDrive> drives, int wait_ms) {
  std::vector<const HostDrive*> writable;
  for (const HostDrive& d : drives) {
    if (!d.mount.read_only && !d.mount.no_diskette && d.folder != nullptr) writable.push_back(&d);
  }
  std::sort(writable.begin(), writable.end(),
            [](const HostDrive* x, const HostDrive* y) { return x->mount.letter < y->mount.letter; });
  std::vector<HostFd> held;
  std::vector<std::pair<dev_t, ino_t>> seen;
  for (const HostDrive* d : writable) {
    // flock needs a descriptor opened for reading, not a path's.
    HostFd fd(::openat(d->folder->get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) continue;  // unreadable: its writes fail on their own
    // The same folder twice would wait on its own lock.
    if (std::find(seen.begin(), seen.end(), std::pair{st.st_dev, st.st_ino}) != seen.end()) continue;
    seen.emplace_back(st.st_dev, st.st_ino);
    if (!lock_within(fd.get(), wait_ms)) throw DriveInUse{d->mount.letter, d->root, flock_holder(st)};
    held.push_back(std::move(fd));
  }
  held_ = std::move(held);
  taken_ = true;
}
