#pragma once
// DOS-style file services: the drives, their current directories, and the
// handle calls that the file channels and the copy routine are built on.
//
// The contract every disk keeps:
// - A call answers a DosResult: the DOS error (none for success) and, when
//   the host refused the call, the host's own words for why. The words
//   travel back with that call's result through every disk in front, so a
//   log in front writes the reason of the call it wraps, not of some later
//   one.
// - Handles are the disk's own; a disk in front passes them on unchanged.
// - A created file replaces its target only at a successful close, which
//   puts its bytes and its time on the disk before the name takes them;
//   until then, and after a discard or a failed close, the target keeps its
//   old contents and nothing is left beside it. The new name itself is
//   surely on the disk only after sync_name: a copy needs that before it
//   reports "copied", a file written through a channel does not (a crash
//   leaves it old or new, never half-written), which spares a flush.
// - The bytes of a copy may move through read and write or, where the disk
//   can, by copy_range; both end alike, and the caller falls back from the
//   second to the first wherever a disk answers invalid_function.
// - Disks in front of another (a log, the live screen, a test's slow or
//   failing disk, a dry run) derive from ForwardingDisk
//   (platform/forwarding_disk.h), which passes every call on, and override
//   only what they change.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// Error numbers as the DOS file services report them.
enum class DosError : std::uint8_t {
  none = 0,
  invalid_function = 1,  // the disk does not do this call (copy_range): use another way
  file_not_found = 2,
  path_not_found = 3,
  too_many_open_files = 4,
  access_denied = 5,
  invalid_handle = 6,
  invalid_drive = 15,
  write_protected = 19,  // fault of the disk itself
  drive_not_ready = 21,  // fault of the disk itself: no diskette, door open
  media_error = 23,      // fault of the disk itself: unreadable media
  general_failure = 31,  // fault of the disk itself: any other
  sharing_violation = 32,
  lock_violation = 33,
  disk_full = 39,
  directory_full = 82,   // no room for a new directory entry
};

// True for the errors that are a fault of the disk itself rather than a
// refusal of the request; those become run-time errors at once. A drive
// letter that names no drive is a refusal, as DOS answers it (error 15):
// a copy to it fails and is reported like any other failed copy.
constexpr bool is_disk_fault(DosError e) {
  return e == DosError::write_protected || e == DosError::drive_not_ready ||
         e == DosError::media_error || e == DosError::general_failure;
}

using DosHandle = int;

// What a call answered. It converts from a bare DosError (a refusal by a DOS
// rule, with no host words) and to one, for callers that need only the error.
struct DosResult {
  DosError error = DosError::none;
  std::string reason;  // the host's words when a host call refused ("rename /c/X: No space
                       // left on device"); empty after a success or a refusal by a DOS rule

  DosResult() = default;
  DosResult(DosError e) : error(e) {}  // NOLINT(google-explicit-constructor): a bare refusal
  DosResult(DosError e, std::string why) : error(e), reason(std::move(why)) {}
  operator DosError() const { return error; }  // NOLINT(google-explicit-constructor)
  bool ok() const { return error == DosError::none; }
};

// A file's date and time of last modification, kept to the host's precision.
struct DosFileTime {
  std::int64_t seconds = 0;      // since the Unix epoch
  std::int32_t nanoseconds = 0;  // 0-999999999
  friend bool operator==(const DosFileTime&, const DosFileTime&) = default;
};

class DosDisk {
 public:
  virtual ~DosDisk() = default;

  // The current drive, 'A'-'Z'.
  virtual char current_drive() const = 0;
  // The drive's current directory as "\" or "\DIR\SUB"; nothing when the drive
  // does not exist.
  virtual std::optional<std::string> current_directory(char drive) const = 0;

  // Every name below is complete: "A:\DIR\FILE.EXT", upper case, code page 437.

  // Opens an existing file for reading.
  virtual DosResult open_read(std::string_view full_name, DosHandle& handle) = 0;
  // Opens a new, empty file for writing under full_name. The bytes collect
  // beside the target and replace it only when close succeeds: until then an
  // existing file of that name keeps its contents.
  virtual DosResult create(std::string_view full_name, DosHandle& handle) = 0;
  // Reads up to buffer.size() bytes; count 0 at the end of the file.
  virtual DosResult read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) = 0;
  // Writes bytes; a count below bytes.size() with no error is a short write (disk full).
  virtual DosResult write(DosHandle handle, std::span<const std::uint8_t> bytes,
                         std::size_t& count) = 0;
  virtual DosResult get_time(DosHandle handle, DosFileTime& time) = 0;
  // The size in bytes of a file open for reading (a long copy's progress);
  // a disk that cannot tell refuses it. Every disk in front of another
  // passes it on, or the progress is lost behind it.
  virtual DosResult get_size(DosHandle handle, std::uint64_t& size) = 0;
  // The time stands once the file is closed.
  virtual DosResult set_time(DosHandle handle, const DosFileTime& time) = 0;
  // Closes the file. A created file reaches the disk and takes its name now;
  // on an error it is dropped and the target keeps its old contents.
  virtual DosResult close(DosHandle handle) = 0;
  // Closes a created file without giving it its name (a failed copy); for a
  // file opened for reading it is the same as close.
  virtual void discard(DosHandle handle) = 0;
  // Puts on the disk the name that a file closed under full_name (complete,
  // as create took it) gave its folder, so that it survives a crash; a disk
  // with nothing to make durable answers none.
  virtual DosResult sync_name(std::string_view full_name) = 0;

  // Moves up to max bytes from the read position of source (open_read) to
  // the end of dest (create) inside the disk, without passing them through
  // the caller; count is what moved, 0 at the end of source. Both positions
  // advance by count, so reads and writes may go on after it. A disk that
  // cannot move bytes itself answers invalid_function with count 0 and
  // nothing moved, and the caller moves them with read and write instead.
  // A disk in front that changes reads or writes (keeps them, counts them,
  // slows them) either does the same to this call or answers
  // invalid_function, so that its read and write see every byte; passing it
  // on unchanged lets the bytes go past it. A disk in front whose handles
  // are not all the disk behind's (a dry run keeping its files in memory)
  // never passes on a call that names one of its own: it moves those bytes
  // itself or answers invalid_function.
  virtual DosResult copy_range(DosHandle source, DosHandle dest, std::uint64_t max,
                               std::uint64_t& count) = 0;

  // The host's path for a complete DOS name as it stands now, for the log;
  // empty where the name leads to none or the disk has no host behind it.
  virtual std::string host_path(std::string_view full_name) const = 0;
};
