// DOS drives on host folders.

#include "platform/host_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/cp437.h"

namespace {

// Host bytes moved per host call behind the DOS reads and writes.
constexpr std::size_t kBatchSize = std::size_t{1} << 20;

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

DosError dos_error_of(int host_errno) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.host == host_errno) return row.dos;
  }
  return DosError::general_failure;  // anything unforeseen is a failure, never a success
}

// A DOS name part as the host spells it: bytes 128-255 are code page 437
// and become UTF-8; bytes below 128 stay as they are.
std::string host_spelling(std::string_view dos_part) {
  std::string out;
  for (char c : dos_part) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 128) {
      out.push_back(c);
    } else {
      out += encode_utf8(cp437_to_unicode(code));
    }
  }
  return out;
}

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string join(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

// The host entry of directory that the DOS part (in host spelling) means.
DosError find_entry(const std::string& directory, std::string wanted, std::string& found) {
  // DOS reads "NAME." as "NAME".
  if (!wanted.empty() && wanted.back() == '.') wanted.pop_back();
  if (wanted.empty()) return DosError::file_not_found;
  struct stat st {};
  // The upper-case spelling is the byte-wise smallest of all case variants,
  // so when it exists it is the one meant and no listing is needed.
  if (::lstat(join(directory, wanted).c_str(), &st) == 0) {
    found = wanted;
    return DosError::none;
  }
  if (errno != ENOENT) return dos_error_of(errno);
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return dos_error_of(errno);
  bool any = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!same_ignoring_ascii_case(name, wanted)) continue;
    if (!any || name < found) found = std::string(name);
    any = true;
  }
  ::closedir(dir);
  return any ? DosError::none : DosError::file_not_found;
}

// True when path, with every link resolved, lies inside root.
DosError check_inside(const std::string& root, const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return dos_error_of(errno);
  const std::string_view r = resolved;
  if (root == "/" || r == root) return DosError::none;
  if (r.size() > root.size() && r.substr(0, root.size()) == root && r[root.size()] == '/') {
    return DosError::none;
  }
  return DosError::access_denied;
}

// Every byte of data reaches fd, or the host's reason why not.
DosError write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return dos_error_of(errno);
    }
    if (n == 0) return DosError::disk_full;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return DosError::none;
}

DosError sync_directory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dos_error_of(errno);
  DosError result = DosError::none;
  if (::fsync(fd) != 0 && errno != EINVAL) result = dos_error_of(errno);
  ::close(fd);
  return result;
}

// Permissions of a new file before the umask, and the bits a replaced file
// passes on: never writable by others, never set-id.
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kKeptModeBits = 0775;

std::string proc_fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A file in directory that has no name yet, so that nothing is left behind
// if the process dies before close; -1 where the host cannot make one (an
// old kernel, a file system without it, no /proc to name it by later).
int open_unnamed(const std::string& directory, mode_t mode) {
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st {};
  if (::lstat(proc_fd_path(fd).c_str(), &st) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

char upper_letter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Where a complete DOS name leads on the host.
struct HostDisk::Resolved {
  const Drive* drive = nullptr;
  std::string directory;  // host folder that holds the entry
  std::string leaf;       // host name of the entry: found, or the DOS name for a new one
  bool exists = false;    // the entry is there
  bool is_root = false;   // the name is the drive's root itself
  bool is_link = false;   // the entry is a symbolic link
};

HostDisk::HostDisk(std::vector<DriveMount> drives, char current_drive)
    : current_drive_(upper_letter(current_drive)) {
  for (DriveMount& mount : drives) {
    mount.letter = upper_letter(mount.letter);
    Drive drive{std::move(mount), {}};
    char resolved[PATH_MAX];
    if (!drive.mount.no_diskette && ::realpath(drive.mount.folder.c_str(), resolved) != nullptr) {
      drive.root = resolved;
    }
    drives_.push_back(std::move(drive));
  }
}

HostDisk::~HostDisk() {
  while (!open_files_.empty()) discard(open_files_.begin()->first);
}

char HostDisk::current_drive() const { return current_drive_; }

std::optional<std::string> HostDisk::current_directory(char drive) const {
  if (find_drive(upper_letter(drive)) == nullptr) return std::nullopt;
  return std::string("\\");
}

const HostDisk::Drive* HostDisk::find_drive(char letter) const {
  for (const Drive& drive : drives_) {
    if (drive.mount.letter == letter) return &drive;
  }
  return nullptr;
}

DosError HostDisk::resolve(std::string_view full_name, Resolved& out) const {
  if (full_name.size() < 2 || full_name[1] != ':') return DosError::path_not_found;
  out.drive = find_drive(upper_letter(full_name[0]));
  if (out.drive == nullptr) return DosError::invalid_drive;
  if (out.drive->mount.no_diskette) return DosError::drive_not_ready;
  // A folder that is missing is a drive whose diskette cannot be read at all.
  struct stat st {};
  if (out.drive->root.empty() || ::stat(out.drive->root.c_str(), &st) != 0 ||
      !S_ISDIR(st.st_mode)) {
    return DosError::drive_not_ready;
  }
  std::string_view rest = full_name.substr(2);
  if (rest.empty() || rest.front() != '\\') return DosError::path_not_found;

  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t end = rest.find('\\', start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view part = rest.substr(start, end - start);
    if (!part.empty()) parts.push_back(host_spelling(part));
    start = end + 1;
  }
  for (const std::string& part : parts) {
    // The name rules never pass these; refusing them here keeps every name
    // inside its folder whoever calls. A part of dots only goes too: "...",
    // read as DOS reads "NAME." (less its end dot), would be "..".
    if (part.find_first_not_of('.') == std::string::npos || part.find('/') != std::string::npos ||
        part.find('\0') != std::string::npos) {
      return DosError::path_not_found;
    }
  }

  out.directory = out.drive->root;
  if (parts.empty()) {
    out.is_root = true;
    out.exists = true;
    return DosError::none;
  }
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string name;
    const DosError e = find_entry(out.directory, parts[i], name);
    if (e == DosError::file_not_found) return DosError::path_not_found;
    if (e != DosError::none) return e;
    const std::string path = join(out.directory, name);
    if (::lstat(path.c_str(), &st) != 0) return dos_error_of(errno);
    if (S_ISLNK(st.st_mode)) {
      const DosError inside = check_inside(out.drive->root, path);
      if (inside == DosError::file_not_found) return DosError::path_not_found;
      if (inside != DosError::none) return inside;
      if (::stat(path.c_str(), &st) != 0) return DosError::path_not_found;
    }
    if (!S_ISDIR(st.st_mode)) return DosError::path_not_found;
    out.directory = path;
  }
  std::string name;
  const DosError e = find_entry(out.directory, parts.back(), name);
  if (e == DosError::none) {
    out.leaf = name;
    out.exists = true;
    out.is_link = ::lstat(join(out.directory, name).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    return DosError::none;
  }
  if (e != DosError::file_not_found) return e;
  out.leaf = parts.back();
  if (!out.leaf.empty() && out.leaf.back() == '.') out.leaf.pop_back();
  return DosError::none;
}

std::string HostDisk::host_path(std::string_view full_name) const {
  Resolved r;
  if (resolve(full_name, r) != DosError::none) return {};
  return r.is_root ? r.directory : join(r.directory, r.leaf);
}

DosHandle HostDisk::add_handle(OpenFile file) {
  const DosHandle handle = next_handle_++;
  open_files_.emplace(handle, std::move(file));
  return handle;
}

DosError HostDisk::open_read(std::string_view full_name, DosHandle& handle) {
  Resolved r;
  if (const DosError e = resolve(full_name, r); e != DosError::none) return e;
  if (!r.exists) return DosError::file_not_found;
  if (r.is_root) return DosError::access_denied;
  const std::string path = join(r.directory, r.leaf);
  if (r.is_link) {
    if (const DosError e = check_inside(r.drive->root, path); e != DosError::none) return e;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return dos_error_of(errno);
  // Directories, devices and pipes are no files to DOS.
  if (!S_ISREG(st.st_mode)) return DosError::access_denied;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return dos_error_of(errno);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);  // a hint for the read-ahead
  OpenFile file;
  file.fd = fd;
  handle = add_handle(std::move(file));
  return DosError::none;
}

DosError HostDisk::create(std::string_view full_name, DosHandle& handle) {
  Resolved r;
  if (const DosError e = resolve(full_name, r); e != DosError::none) return e;
  if (r.is_root) return DosError::access_denied;
  const std::string target = join(r.directory, r.leaf);
  // A new file is readable by all and writable by its owner; a replaced one
  // keeps who may read it (a private file stays private).
  mode_t mode = kNewFileMode;
  bool keep_mode = false;
  if (r.exists) {
    struct stat st {};
    // A link that leads outside is not followed: the link itself is replaced.
    const bool follow = r.is_link && check_inside(r.drive->root, target) == DosError::none;
    const int got = follow ? ::stat(target.c_str(), &st) : ::lstat(target.c_str(), &st);
    if (got == 0) {
      // DOS refuses to create over a directory or a read-only file; a file
      // without its owner's write permission is the read-only one here, so
      // the rule holds even for a user whom the host would let write.
      if (S_ISDIR(st.st_mode)) return DosError::access_denied;
      if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return DosError::access_denied;
      if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return DosError::access_denied;
      if (S_ISREG(st.st_mode)) {
        mode = st.st_mode & kKeptModeBits;
        keep_mode = true;
      }
    }
  }
  if (r.drive->mount.read_only) return DosError::write_protected;

  OpenFile file;
  file.created = true;
  file.target_path = target;
  file.directory = r.directory;
  // The temporary name holds two dots, so no DOS name can ever reach it.
  file.temp_stem = join(r.directory, "." + r.leaf + ".~vz" + std::to_string(::getpid()));
  file.fd = open_unnamed(r.directory, mode);
  if (file.fd < 0) {
    if (const DosError e = open_named_temp(file, mode); e != DosError::none) return e;
  }
  // The umask may have taken bits that the replaced file had.
  if (keep_mode) ::fchmod(file.fd, mode);
  handle = add_handle(std::move(file));
  return DosError::none;
}

DosError HostDisk::open_named_temp(OpenFile& file, unsigned mode) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string temp = file.temp_stem + "-" + std::to_string(temp_counter_++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                          static_cast<mode_t>(mode));
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return dos_error_of(errno);
    }
    file.fd = fd;
    file.temp_path = temp;
    return DosError::none;
  }
  return DosError::access_denied;
}

DosError HostDisk::name_unnamed(OpenFile& file) {
  const std::string self = proc_fd_path(file.fd);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string temp = file.temp_stem + "-" + std::to_string(temp_counter_++);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      file.temp_path = temp;
      return DosError::none;
    }
    if (errno != EEXIST) return dos_error_of(errno);
  }
  return DosError::access_denied;
}

DosError HostDisk::read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) {
  count = 0;
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return DosError::invalid_handle;
  OpenFile& file = it->second;
  if (file.created) return DosError::access_denied;
  while (count < buffer.size()) {
    if (file.batch_position < file.batch_count) {
      const std::size_t n =
          std::min(buffer.size() - count, file.batch_count - file.batch_position);
      std::memcpy(buffer.data() + count, file.batch.data() + file.batch_position, n);
      file.batch_position += n;
      count += n;
      continue;
    }
    if (file.host_end) break;
    if (file.batch.size() < kBatchSize) file.batch.resize(kBatchSize);
    const ssize_t n = ::read(file.fd, file.batch.data(), file.batch.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return dos_error_of(errno);
    }
    file.batch_count = static_cast<std::size_t>(n);
    file.batch_position = 0;
    if (n == 0) file.host_end = true;
  }
  return DosError::none;
}

DosError HostDisk::flush_batch(OpenFile& file) {
  const DosError e = write_all(file.fd, file.batch.data(), file.batch_count);
  if (e == DosError::none && file.batch_count > 0) {
    // Start writing these bytes to the device now, without waiting, so that
    // the fsync at close finds little left to do. Only a hint: a failure
    // shows at that fsync.
    ::sync_file_range(file.fd, static_cast<off_t>(file.written), static_cast<off_t>(file.batch_count),
                      SYNC_FILE_RANGE_WRITE);
    file.written += file.batch_count;
  }
  file.batch_count = 0;
  return e;
}

DosError HostDisk::write(DosHandle handle, std::span<const std::uint8_t> bytes,
                         std::size_t& count) {
  count = 0;
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return DosError::invalid_handle;
  OpenFile& file = it->second;
  if (!file.created) return DosError::access_denied;
  if (file.batch.size() < kBatchSize) file.batch.resize(kBatchSize);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t n = std::min(bytes.size() - done, kBatchSize - file.batch_count);
    std::memcpy(file.batch.data() + file.batch_count, bytes.data() + done, n);
    file.batch_count += n;
    done += n;
    // A failure of bytes batched by earlier calls shows here; the file is
    // then dropped at close or discard, so no caller ever keeps half of it.
    if (file.batch_count == kBatchSize) {
      if (const DosError e = flush_batch(file); e != DosError::none) return e;
    }
  }
  count = done;
  return DosError::none;
}

DosError HostDisk::get_time(DosHandle handle, DosFileTime& time) {
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return DosError::invalid_handle;
  struct stat st {};
  if (::fstat(it->second.fd, &st) != 0) return dos_error_of(errno);
  time.seconds = st.st_mtim.tv_sec;
  time.nanoseconds = static_cast<std::int32_t>(st.st_mtim.tv_nsec);
  return DosError::none;
}

DosError HostDisk::get_size(DosHandle handle, std::uint64_t& size) {
  size = 0;
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return DosError::invalid_handle;
  struct stat st {};
  if (::fstat(it->second.fd, &st) != 0) return dos_error_of(errno);
  size = static_cast<std::uint64_t>(st.st_size);
  return DosError::none;
}

DosError HostDisk::set_time(DosHandle handle, const DosFileTime& time) {
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return DosError::invalid_handle;
  if (time.nanoseconds < 0 || time.nanoseconds > 999'999'999) return DosError::access_denied;
  it->second.has_pending_time = true;
  it->second.pending_time = time;
  return DosError::none;
}

DosError HostDisk::close(DosHandle handle) {
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return DosError::invalid_handle;
  OpenFile file = std::move(it->second);
  open_files_.erase(it);

  auto apply_time = [&]() -> DosError {
    if (!file.has_pending_time) return DosError::none;
    const timespec times[2] = {
        {0, UTIME_OMIT},  // the access time is not the file's business
        {static_cast<time_t>(file.pending_time.seconds), file.pending_time.nanoseconds}};
    return ::futimens(file.fd, times) == 0 ? DosError::none : dos_error_of(errno);
  };

  if (!file.created) {
    const DosError e = apply_time();
    ::close(file.fd);
    return e;
  }
  DosError e = flush_batch(file);
  if (e == DosError::none) e = apply_time();
  // The bytes and the time reach the disk before the name does.
  if (e == DosError::none && ::fsync(file.fd) != 0) e = dos_error_of(errno);
  if (e == DosError::none && file.temp_path.empty()) e = name_unnamed(file);
  if (::close(file.fd) != 0 && e == DosError::none) e = dos_error_of(errno);
  if (e == DosError::none && ::rename(file.temp_path.c_str(), file.target_path.c_str()) != 0) {
    e = dos_error_of(errno);
  }
  if (e != DosError::none) {
    if (!file.temp_path.empty()) ::unlink(file.temp_path.c_str());
    return e;
  }
  // The new name is only durable once its directory is. The new contents
  // stand already; a failure here is still reported, since the file might
  // not survive a crash and a copy that is not surely on the disk is none.
  return sync_directory(file.directory);
}

void HostDisk::discard(DosHandle handle) {
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return;
  ::close(it->second.fd);
  if (it->second.created && !it->second.temp_path.empty()) ::unlink(it->second.temp_path.c_str());
  open_files_.erase(it);
}
