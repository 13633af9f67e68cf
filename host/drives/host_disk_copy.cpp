// Bytes moved between two host files by the kernel: a clone where the file
// system shares extents (btrfs, xfs), an in-kernel copy elsewhere on one
// file system; "not done here" where the kernel will not, so that the copy
// moves them through read and write.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <limits>

#include "host/drives/host_disk.h"
#include "host/drives/host_errors.h"

namespace {

// The kernel's answers that mean "not between these two files", not "failed":
// another file system, a file system without the call, an old kernel, a
// file it cannot copy from.
constexpr std::array kNotHere{EXDEV, EINVAL, EOPNOTSUPP, ENOSYS};

bool not_here(int host_errno) {
  for (const int e : kNotHere) {
    if (e == host_errno) return true;
  }
  return false;
}

// The errors that belong to the writing: reported as the read and write
// loop reports them, so that a full disk reads the same whichever way the
// bytes went.
constexpr std::array kWriteErrors{ENOSPC, EDQUOT, EFBIG};

bool is_write_error(int host_errno) {
  for (const int e : kWriteErrors) {
    if (e == host_errno) return true;
  }
  return false;
}

}  // namespace

DosResult HostDisk::copy_range(DosHandle source, DosHandle dest, std::uint64_t max, std::uint64_t& count) {
  count = 0;
  const auto in_it = open_files_.find(source);
  const auto out_it = open_files_.find(dest);
  if (in_it == open_files_.end() || out_it == open_files_.end()) return DosError::invalid_handle;
  OpenFile& in = in_it->second;
  OpenFile& out = out_it->second;
  if (in.created || !out.created) return DosError::access_denied;
  struct stat st {};
  if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return DosError::invalid_function;

  // The source's DOS position stands behind what its reads fetched ahead;
  // the kernel starts there, and the read-ahead is dropped.
  if (in.batch_count > 0) {
    const off_t ahead = static_cast<off_t>(in.batch_count - in.batch_position);
    if (::lseek(in.fd, -ahead, SEEK_CUR) < 0) return DosError::invalid_function;
    in.batch_count = 0;
    in.batch_position = 0;
    in.host_end = false;
  }
  // What earlier writes batched goes first, so the bytes stay in order.
  if (out.batch_count > 0) {
    if (DosResult e = flush_batch(out); !e.ok()) return e;
  }
  const std::size_t want = static_cast<std::size_t>(
      std::min<std::uint64_t>(max, std::numeric_limits<ssize_t>::max()));
  ssize_t n = -1;
  do {
    n = ::copy_file_range(in.fd, nullptr, out.fd, nullptr, want, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    const int error = errno;
    if (not_here(error)) return DosError::invalid_function;
    if (is_write_error(error)) return host_failure("write", out.target_path, error);
    return host_failure("copy " + in.target_path + " to", out.target_path, error);
  }
  // Nothing moved from a file that claims more bytes (one whose contents
  // the kernel makes up as it is read): read and write find them.
  if (n == 0 && ::lseek(in.fd, 0, SEEK_CUR) < st.st_size) return DosError::invalid_function;
  if (n > 0) {
    // As the batched writes do: start writing the piece out now, so that
    // the fsync at close finds little left. Only a hint.
    ::sync_file_range(out.fd, static_cast<off_t>(out.written), n, SYNC_FILE_RANGE_WRITE);
    out.written += static_cast<std::uint64_t>(n);
  }
  count = static_cast<std::uint64_t>(n);
  return DosError::none;
}
