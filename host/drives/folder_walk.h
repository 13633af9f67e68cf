#pragma once
// Walks host folders by descriptors, one name at a time, never by a path
// again: once a folder is entered, no entry renamed or replaced by a link
// while the walk goes on can change which folder a later call lands in.
// Links are followed by reading them and walking their targets the same way.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A descriptor owned; -1 for none.
class HostFd {
 public:
  HostFd() = default;
  explicit HostFd(int fd) : fd_(fd) {}
  ~HostFd();
  HostFd(HostFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  HostFd& operator=(HostFd&& other) noexcept;
  HostFd(const HostFd&) = delete;
  HostFd& operator=(const HostFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // A second descriptor of the same open file; invalid when the host refuses.
  HostFd duplicate() const;
  // Gives the descriptor up to the caller.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// Whether a link may be followed: folder_fd is the folder that holds it,
// owner the link's owner. Null: every link is followed.
using LinkRule = bool (*)(int folder_fd, uid_t owner);

// The walk's answers for a link its rule does not follow, and for an entry
// to open outside the root of a trail that must stay inside.
constexpr int kLinkNotFollowed = -1;
constexpr int kOutsideTheRoot = -2;
// open_following's answer, where the trail keeps magic links, for a /proc
// link (/proc/self/fd/1) in place of the entry: its target is no path to
// walk, and only the host's own open can follow it.
constexpr int kMagicLink = -3;

// Where a walk stands. Inside, the folders entered from the root, the
// current one last: ".." goes back to the folder entered from, not to
// whatever holds the current one by then. Outside the root (an absolute link
// target, or ".." from the root itself) only the current folder is kept,
// and the walk is inside again once it enters the root.
struct FolderTrail {
  dev_t root_device = 0;
  ino_t root_inode = 0;
  std::vector<HostFd> inside;  // inside[0] is the root; empty while outside
  HostFd outside;              // the current folder while outside
  LinkRule rule = nullptr;
  bool stay_inside = false;  // open_following opens nothing outside the root
  bool keep_magic_links = false;  // open_following stops at a /proc link (kMagicLink)
  int links_left = 40;  // as many links as the host itself follows in one path

  int fd() const { return inside.empty() ? outside.get() : inside.back().get(); }
  bool is_inside() const { return !inside.empty(); }
};

// A trail standing at root_fd (a folder), which is its root; empty (fd() -1)
// with the host's errno in error when it cannot be.
FolderTrail trail_at(int root_fd, int& error);

// A second trail standing where trail stands (its descriptors duplicated).
FolderTrail copy_trail(const FolderTrail& trail);

// Below, 0 or the host's errno (ENOTDIR for an entry that is no folder,
// ELOOP past the links allowed), or one of the walk's answers above.

// One step of a path: "" and "." stay, ".." goes back, a name enters its
// entry of the current folder: a folder, or a link followed to one.
int step(FolderTrail& trail, std::string_view name);
// Walks every part of path but the last from the current folder ("/" first
// when it is absolute) and gives the last back in last ("." for a path that
// names a folder itself).
int walk_to_last(FolderTrail& trail, std::string_view path, std::string& last);
// Opens name of the current folder with flags (O_NOFOLLOW is added), its
// links followed: each link's target is walked, and the trail ends at the
// folder that holds the entry opened. With missing_ok, an entry that is not
// there is no error: out stays invalid and name is the missing entry's.
int open_following(FolderTrail& trail, std::string& name, int flags, bool missing_ok, HostFd& out);
// The target of the link name in folder_fd; false (errno set) when it is
// none, or no longer a link.
bool read_link(int folder_fd, std::string_view name, std::string& target, uid_t& owner);
