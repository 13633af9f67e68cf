#pragma once
// The name resolver: which host entry a complete DOS name stands for.
//
// Name mapping, fixed once:
// - A DOS name part matches a host entry whose name, with a-z and A-Z taken as
//   equal, is the same. Where several entries match (they differ only in case)
//   the byte-wise smallest name is meant, which is the all-upper-case spelling
//   when it exists.
// - A name that matches no entry stands for a new one spelt as the DOS name
//   (upper case); an entry that exists keeps its own spelling.
// - Bytes 128-255 of a DOS name are code page 437 and stand as UTF-8 on the host.
// - No name leaves its drive's folder: parts of dots only are refused, and a
//   symbolic link is followed only when it resolves inside the folder. The
//   last part may itself be a link: the resolver names the link, and the
//   caller decides whether to follow it (reads do, with open_host_entry) or
//   not (a replacement takes the link's place).
// - Every lookup goes through descriptors (host/drives/folder_walk.h), from
//   the drive's folder opened once at the start: a folder renamed or
//   replaced by a link in the middle changes no call's folder.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/drives/folder_walk.h"
#include "platform/dos_disk.h"

// One drive of the --drive options: X=DIR, X=DIR:ro, or X= (no diskette).
struct DriveMount {
  char letter = 'A';         // 'A'-'Z'
  std::string folder;        // host folder that is the drive's root
  bool read_only = false;    // a write-protected diskette: every write fails
  bool no_diskette = false;  // an empty drive: every access is "not ready"
};

// A mounted drive as the resolver uses it.
struct HostDrive {
  DriveMount mount;  // the letter upper case
  // The folder's descriptor, opened once at the start: every lookup starts
  // here. Null when the folder is missing (or no diskette).
  std::shared_ptr<const HostFd> folder;
  std::string root;  // the folder's name with every link resolved, for messages; empty if missing
};

// The drive of mount, its folder opened once, as it stands at the start.
HostDrive make_host_drive(DriveMount mount);
// The drive of letter (either case); nullptr when none is mounted.
const HostDrive* find_host_drive(std::span<const HostDrive> drives, char letter);

// Where a complete DOS name leads on the host.
struct HostName {
  const HostDrive* drive = nullptr;
  std::string directory;  // host folder that holds the entry
  std::string leaf;       // host name of the entry: found, or the DOS name for a new one
  bool exists = false;    // the entry is there
  bool is_root = false;   // the name is the drive's root itself
  bool is_link = false;   // the entry is a symbolic link
  FolderTrail trail;      // the folders walked, the one that holds the entry last
  // The entry's host path: directory/leaf, or the root itself.
  std::string path() const;
};

// Resolves full_name ("A:\DIR\FILE.EXT", complete, code page 437) on drives.
// Errors: invalid_drive (no such letter), drive_not_ready (no diskette, or
// its folder is gone), path_not_found (a directory part that is missing, is
// no directory, or leaves the drive), access_denied (a folder link leading
// outside), and the host's errors of the lookups.
DosError resolve_host_name(std::span<const HostDrive> drives, std::string_view full_name, HostName& out);

// Opens the entry that name stands for with flags, a link followed while
// it stays inside the drive, in one step with the check: access_denied for
// a link that leads outside (nothing outside is opened), the host's error
// of the open (file_not_found for a link that leads nowhere), its errno in
// host_error (0 for a refusal of the drive's rules).
DosError open_host_entry(const HostName& name, int flags, HostFd& out, int& host_error);

// directory/name, with no doubled "/" at the host's root.
std::string join_host_path(const std::string& directory, const std::string& name);
