#pragma once
// One installation at a time on a drive: an exclusive lock (flock) on each
// writable drive's folder, taken through the folder's own descriptor so that
// no file is added to the drive, and held until the disk goes.

#include <sys/types.h>

#include <span>
#include <string>
#include <vector>

#include "host/drives/folder_walk.h"
#include "host/drives/host_names.h"

// Thrown by the host disk at an installation's first write when another
// installation still holds a drive it would write, once the wait is over.
// Nothing has been written by then, on any drive.
struct DriveInUse {
  char letter = 'A';
  std::string folder;  // the drive's folder, as the host names it
  pid_t holder = 0;    // the other installation's process; 0 when unknown
  // "drive C (/srv/c) is being written by another installation (process
  // 1234); nothing was written; try again once it has finished"
  std::string message() const;
};

// The locks of one installation.
class DriveLocks {
 public:
  // Locks every mounted drive that may be written (not write-protected, with
  // a folder), in letter order, a folder mounted twice once; a held lock is
  // tried again until wait_ms have passed (an ending signal ends the wait).
  // Throws DriveInUse when one stays held; then none is kept.
  void take(std::span<const HostDrive> drives, int wait_ms);
  bool taken() const { return taken_; }

 private:
  std::vector<HostFd> held_;
  bool taken_ = false;
};

// The process that holds a flock on the file of st, from /proc/locks; 0
// when none can be told.
pid_t flock_holder(const struct stat& st);
