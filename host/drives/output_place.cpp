// Where a file the program writes outside its drives lands.

#include "host/drives/output_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Someone other than this process's user and root may make entries in the
// folder (or cannot be told not to: a folder that cannot be looked at).
bool others_may_write(int folder_fd) {
  const uid_t me = ::geteuid();
  struct stat folder {};
  if (::fstat(folder_fd, &folder) != 0) return true;
  return (folder.st_uid != me && folder.st_uid != 0) || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace

bool may_follow_link(int folder_fd, uid_t owner) {
  const uid_t me = ::geteuid();
  if (owner == me || owner == 0) return true;
  return !others_may_write(folder_fd);
}

bool may_write_in_place(int folder_fd, int file_fd) {
  struct stat file {};
  if (::fstat(file_fd, &file) != 0) return false;
  return !(S_ISREG(file.st_mode) && file.st_nlink > 1 && others_may_write(folder_fd));
}

int find_output_place(const std::string& path, OutputPlace& out) {
  out = OutputPlace{};
  if (path.empty()) return ENOENT;
  // The walk starts where the path does; it has no root to stay in.
  const HostFd start(::open(path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!start.valid()) return errno;
  int error = 0;
  out.trail = trail_at(start.get(), error);
  if (error != 0) return error;
  out.trail.rule = may_follow_link;
  out.trail.keep_magic_links = true;
  if (const int e = walk_to_last(out.trail, path, out.name); e != 0) return e;
  HostFd entry;
  error = open_following(out.trail, out.name, O_PATH, true, entry);
  if (error == kMagicLink) {
    out.magic = true;
    return 0;
  }
  return error;
}

std::string output_place_problem(int error) {
  if (error == kLinkNotFollowed) return "a link that another user owns, in a folder that others may write";
  if (error == kHardLinkNotWritten) return "a file with another name (a hard link), in a folder that others may write";
  if (error == ENOENT) return "its folder does not exist";
  return std::strerror(error);
}
