// The walk through host folders by descriptors.

#include "host/drives/folder_walk.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {

// O_PATH marks a place without needing leave to read it, and O_NOFOLLOW opens a link as the link
// itself. Links are thus followed by this code, under the trail's rule and count, and not by the
// kernel.
constexpr int kPathFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// The links of /proc stand for open files, not for paths.
bool on_proc(int folder_fd) {
  struct statfs fs {};
  return ::fstatfs(folder_fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// Device and inode together tell the folder itself, by whatever path it was reached.
bool is_root(const FolderTrail& trail, const struct stat& st) {
  return st.st_dev == trail.root_device && st.st_ino == trail.root_inode;
}

// Makes folder (entered from the current one, or the host's root) current.
int move_to(FolderTrail& trail, HostFd folder, bool from_current) {
  struct stat st {};
  if (::fstat(folder.get(), &st) != 0) return errno;
  // The inside list holds a descriptor for each folder from the root down to the current one, so
  // entering a folder adds one. A move by ".." or to "/" is no descent, and from_current is false
  // for it.
  if (trail.is_inside() && from_current) {
    trail.inside.push_back(std::move(folder));
  } else if (is_root(trail, st)) {
    // The walk has come upon the root from elsewhere, for instance by an absolute link whose path
    // leads back through it. The list starts anew with the root alone.
    trail.inside.clear();
    trail.inside.push_back(std::move(folder));
  } else {
    trail.inside.clear();
    trail.outside = std::move(folder);
  }
  return 0;
}

int go_back(FolderTrail& trail) {
  // Inside the root, going up returns to the folder the walk came through, by its held descriptor.
  // Only at the root itself or outside is the host asked for "..", and move_to then tells whether
  // that is the root.
  if (trail.inside.size() > 1) {
    trail.inside.pop_back();
    return 0;
  }
  HostFd parent(::openat(trail.fd(), "..", kPathFlags | O_DIRECTORY));
  if (!parent.valid()) return errno;
  return move_to(trail, std::move(parent), false);
}

int go_to_host_root(FolderTrail& trail) {
  HostFd root(::open("/", kPathFlags | O_DIRECTORY));
  if (!root.valid()) return errno;
  return move_to(trail, std::move(root), false);
}

// Follows the link entry of the current folder one step: its rule, its
// count, its target walked, the trail left at the folder holding the
// target's last part (in name).
int follow_link(FolderTrail& trail, std::string& name) {
  std::string target;
  uid_t owner = 0;
  // A name that is no link comes back as EINVAL, which open_following takes as a sign to look
  // again.
  if (!read_link(trail.fd(), name, target, owner)) return errno;
  if (trail.rule != nullptr && !trail.rule(trail.fd(), owner)) return kLinkNotFollowed;
  // With one link left the count drops to 0 and the link is followed; the next makes it -1 and
  // ends in ELOOP. Links met while walking a target draw on the same count, so nesting cannot
  // escape it.
  if (--trail.links_left < 0) return ELOOP;
  return walk_to_last(trail, target, name);
}

}  // namespace

HostFd::~HostFd() {
  if (fd_ >= 0) ::close(fd_);
}

HostFd& HostFd::operator=(HostFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    // The other side is left with -1, so the descriptor has one owner and is closed once.
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

HostFd HostFd::duplicate() const { return HostFd(fd_ < 0 ? -1 : ::fcntl(fd_, F_DUPFD_CLOEXEC, 0)); }

FolderTrail trail_at(int root_fd, int& error) {
  FolderTrail trail;
  error = 0;
  // The caller keeps its own root_fd; the trail holds and closes a duplicate. When error is set,
  // the trail returned has no folder in it and cannot be walked.
  HostFd root(::fcntl(root_fd, F_DUPFD_CLOEXEC, 0));
  struct stat st {};
  if (!root.valid() || ::fstat(root.get(), &st) != 0) {
    error = errno;
    return trail;
  }
  trail.root_device = st.st_dev;
  trail.root_inode = st.st_ino;
  trail.inside.push_back(std::move(root));
  return trail;
}

FolderTrail copy_trail(const FolderTrail& trail) {
  FolderTrail copy;
  copy.root_device = trail.root_device;
  copy.root_inode = trail.root_inode;
  for (const HostFd& folder : trail.inside) copy.inside.push_back(folder.duplicate());
  copy.outside = trail.outside.duplicate();
  copy.rule = trail.rule;
  copy.stay_inside = trail.stay_inside;
  copy.keep_magic_links = trail.keep_magic_links;
  // The copy goes on with the links that remain, not with a fresh count.
  copy.links_left = trail.links_left;
  return copy;
}

bool read_link(int folder_fd, std::string_view name, std::string& target, uid_t& owner) {
  // Owner and target are both read through this one descriptor, so they belong to the same link
  // even if the name is replaced meanwhile. The outputs are set only on success.
  const HostFd link(::openat(folder_fd, std::string(name).c_str(), kPathFlags));
  struct stat st {};
  if (!link.valid() || ::fstat(link.get(), &st) != 0) return false;
  if (!S_ISLNK(st.st_mode)) {
    errno = EINVAL;
    return false;
  }
  char buffer[PATH_MAX];
  const ssize_t n = ::readlinkat(link.get(), "", buffer, sizeof buffer);
  if (n < 0) return false;
  // readlinkat cuts a long target without saying so, so a completely filled buffer is taken as too
  // long.
  if (n == static_cast<ssize_t>(sizeof buffer)) {
    errno = ENAMETOOLONG;
    return false;
  }
  target.assign(buffer, static_cast<std::size_t>(n));
  owner = st.st_uid;
  return true;
}

int step(FolderTrail& trail, std::string_view part) {
  if (part.empty() || part == ".") return 0;
  if (part == "..") return go_back(trail);
  std::string name(part);
  // Every link on the way is one more turn; the count ends a cycle.
  for (;;) {
    // After a link, name is the last part of its target and may itself be "." or "..". A link to
    // "../b/" goes up, enters b and leaves ".", which ends the step there.
    if (name == ".") return 0;
    if (name == "..") return go_back(trail);
    HostFd entry(::openat(trail.fd(), name.c_str(), kPathFlags));
    struct stat st {};
    if (!entry.valid() || ::fstat(entry.get(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return move_to(trail, std::move(entry), true);
    if (!S_ISLNK(st.st_mode)) return ENOTDIR;
    if (const int e = follow_link(trail, name); e != 0) return e;
  }
}

int walk_to_last(FolderTrail& trail, std::string_view path, std::string& last) {
  if (path.empty()) return ENOENT;
  if (path.front() == '/') {
    if (const int e = go_to_host_root(trail); e != 0) return e;
  }
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    // Empty parts are dropped, so "/srv//c/x" gives srv, c and x. The first two are entered and x
    // is handed back in last, unopened, for the caller to treat.
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  // "dir/" names the folder itself, as "/" does.
  if (path.back() == '/') parts.push_back(".");
  if (parts.empty()) parts.push_back(".");
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (const int e = step(trail, parts[i]); e != 0) return e;
  }
  last = std::string(parts.back());
  return 0;
}

int open_following(FolderTrail& trail, std::string& name, int flags, bool missing_ok, HostFd& out) {
  // Whatever out held is closed first, so it is empty on every error. It is also empty on success
  // when missing_ok let a missing name pass; the trail and name then tell where the file would
  // stand.
  out = HostFd();
  for (;;) {
    if (name == "..") {
      if (const int e = go_back(trail); e != 0) return e;
      name = ".";
    }
    // This is checked again after each link, so a target outside the root is turned away before it
    // is opened.
    if (trail.stay_inside && !trail.is_inside()) return kOutsideTheRoot;
    HostFd fd(::openat(trail.fd(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
    if (fd.valid()) {
      struct stat st {};
      if (::fstat(fd.get(), &st) != 0) return errno;
      // O_PATH opens the link itself; every other open refuses it.
      if (!S_ISLNK(st.st_mode)) {
        out = std::move(fd);
        return 0;
      }
    } else if (errno == ENOENT && missing_ok) {
      return 0;
    } else if (errno != ELOOP) {
      return errno;
    }
    // The trail and name are left at the link itself, so the caller can deal with it as it stands.
    if (trail.keep_magic_links && on_proc(trail.fd())) return kMagicLink;
    const int e = follow_link(trail, name);
    // Not a link after all: it changed between the two calls; look again.
    if (e == EINVAL && --trail.links_left >= 0) continue;
    if (e != 0) return e;
  }
}
