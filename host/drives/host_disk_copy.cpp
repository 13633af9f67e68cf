// Bytes moved between two host files by the kernel: a clone where the file
// system shares extents (btrfs, xfs), an in-kernel copy elsewhere on one
// file system; "not done here" where the kernel will not (EXDEV, EINVAL,
// EOPNOTSUPP, ENOSYS and the rest), so that the copy moves them through
// read and write.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>

#include "host/drives/host_disk.h"
#include "host/drives/host_errors.h"

namespace {

// The kernel's refusals that are the copy's end whichever way the bytes go:
// the destination is full. They are reported as the read and write loop
// reports them, so that a full disk reads the same either way.
constexpr std::array kFullDisk{ENOSPC, EDQUOT, EFBIG};

bool is_full_disk(int host_errno) {
  for (const int e : kFullDisk) {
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
    if (is_full_disk(error)) return host_failure("write", out.target_path, error);
    // Any other refusal (another file system, a file system or kernel
    // without the call, a source it cannot copy from, a fault) is left to
    // the loop, which meets it again where it is real and reports it as it
    // always has. The kernel moved nothing: both positions stand.
    return DosError::invalid_function;
  }
  // Nothing moved at the start, or before the size the file claims: a file
  // whose contents the kernel makes up as it is read (its size 0), or one
  // the call cannot read; read and write find what there is.
  if (n == 0) {
    const off_t at = ::lseek(in.fd, 0, SEEK_CUR);
    if (at <= 0 || at < st.st_size) return DosError::invalid_function;
  }
  if (n > 0) {
    // As the batched writes do: start writing the piece out now, so that
    // the fsync at close finds little left. Only a hint.
    ::sync_file_range(out.fd, static_cast<off_t>(out.written), n, SYNC_FILE_RANGE_WRITE);
    out.written += static_cast<std::uint64_t>(n);
  }
  count = static_cast<std::uint64_t>(n);
  return DosError::none;
}
