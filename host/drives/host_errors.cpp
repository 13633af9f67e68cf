// The errno table.

#include "host/drives/host_errors.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

struct ErrnoRow {
  int host;
  DosError dos;
};

// Host errors as a DOS program would see them. Lookups that miss a directory
// part are told apart by the resolver (path_not_found), not by this table.
constexpr std::array kErrnoTable{
    ErrnoRow{ENOENT, DosError::file_not_found},        // no such entry
    ErrnoRow{ENOTDIR, DosError::path_not_found},       // a file stands where a directory part should
    ErrnoRow{ENAMETOOLONG, DosError::path_not_found},  // the host cannot hold the path
    ErrnoRow{ELOOP, DosError::path_not_found},         // a link cycle leads nowhere
    ErrnoRow{EACCES, DosError::access_denied},         // host permissions refuse it
    ErrnoRow{EPERM, DosError::access_denied},          // refused whatever the permissions
    ErrnoRow{EISDIR, DosError::access_denied},         // DOS refuses a directory opened as a file
    ErrnoRow{EEXIST, DosError::access_denied},         // an entry is in the way
    ErrnoRow{ETXTBSY, DosError::sharing_violation},    // another program holds the file
    ErrnoRow{EAGAIN, DosError::lock_violation},        // a lock held by another program
    ErrnoRow{EROFS, DosError::write_protected},        // a read-only file system is a protected diskette
    ErrnoRow{ENOSPC, DosError::disk_full},             // no room left on the device
    ErrnoRow{EDQUOT, DosError::disk_full},             // the user's quota is the disk's end
    ErrnoRow{EFBIG, DosError::disk_full},              // the file cannot grow any further
    ErrnoRow{EMFILE, DosError::too_many_open_files},   // this process is out of descriptors
    ErrnoRow{ENFILE, DosError::too_many_open_files},   // the system is out of open files
    ErrnoRow{ENOMEDIUM, DosError::drive_not_ready},    // removable drive without its medium
    ErrnoRow{ENXIO, DosError::drive_not_ready},        // the device behind the folder is gone
    ErrnoRow{ENODEV, DosError::drive_not_ready},       // no such device
    ErrnoRow{EBADMSG, DosError::media_error},          // the file system found corrupt data
    ErrnoRow{EUCLEAN, DosError::media_error},          // the file system structure is damaged
    ErrnoRow{EIO, DosError::general_failure},          // the device failed the transfer
    ErrnoRow{EBADF, DosError::invalid_handle},         // a descriptor that is not open
};

}  // namespace

DosError dos_error_of(int host_errno) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.host == host_errno) return row.dos;
  }
  return DosError::general_failure;
}

DosResult host_failure(std::string_view call, const std::string& path, int host_errno) {
  return DosResult(dos_error_of(host_errno), std::string(call) + " " + path + ": " + std::strerror(host_errno));
}
