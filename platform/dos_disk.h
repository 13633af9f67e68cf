#pragma once
// DOS-style file services: the drives, their current directories, and the
// handle calls that the file channels and the copy routine are built on.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Error numbers as the DOS file services report them.
enum class DosError : std::uint8_t {
  none = 0,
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
  virtual DosError open_read(std::string_view full_name, DosHandle& handle) = 0;
  // Opens a new, empty file for writing under full_name. The bytes collect
  // beside the target and replace it only when close succeeds: until then an
  // existing file of that name keeps its contents.
  virtual DosError create(std::string_view full_name, DosHandle& handle) = 0;
  // Reads up to buffer.size() bytes; count 0 at the end of the file.
  virtual DosError read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) = 0;
  // Writes bytes; a count below bytes.size() with no error is a short write (disk full).
  virtual DosError write(DosHandle handle, std::span<const std::uint8_t> bytes,
                         std::size_t& count) = 0;
  virtual DosError get_time(DosHandle handle, DosFileTime& time) = 0;
  // The size in bytes of a file open for reading (a long copy's progress);
  // a disk that cannot tell refuses it. Every disk in front of another
  // passes it on, or the progress is lost behind it.
  virtual DosError get_size(DosHandle handle, std::uint64_t& size) = 0;
  // The time stands once the file is closed.
  virtual DosError set_time(DosHandle handle, const DosFileTime& time) = 0;
  // Closes the file. A created file reaches the disk and takes its name now;
  // on an error it is dropped and the target keeps its old contents.
  virtual DosError close(DosHandle handle) = 0;
  // Closes a created file without giving it its name (a failed copy); for a
  // file opened for reading it is the same as close.
  virtual void discard(DosHandle handle) = 0;
};
