// The file handles of the host disk: reads in batches, and output that
// collects beside its target and replaces it at close.

#include "host/drives/host_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "host/drives/host_errors.h"
#include "host/signals/ending_signals.h"

namespace {

// Host bytes moved per host call behind the DOS reads and writes.
constexpr std::size_t kBatchSize = std::size_t{1} << 20;

// Every byte of data reaches fd: 0, or the host's errno why not.
int write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// 0, or the host's errno why the folder's entries are not surely on the disk.
int sync_directory(int folder_fd) {
  const int fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int result = 0;
  if (::fsync(fd) != 0 && errno != EINVAL) result = errno;
  ::close(fd);
  return result;
}

// Permissions of a new file before the umask, and the bits a replaced file
// passes on: never writable by others, never set-id.
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kKeptModeBits = 0775;

std::string proc_fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A file in the folder that has no name yet, so that nothing is left behind
// if the process dies before close; -1 where the host cannot make one (an
// old kernel, a file system without it, no /proc to name it by later).
int open_unnamed(int folder_fd, mode_t mode) {
  const int fd = ::openat(folder_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st {};
  if (::lstat(proc_fd_path(fd).c_str(), &st) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

struct FileOwner {
  uid_t uid;
  gid_t gid;
};

// The owner and group of the folder fd; nothing when they cannot be read.
std::optional<FileOwner> owner_of(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileOwner{st.st_uid, st.st_gid};
}

// The pid of a temporary name "<stem>-<n>" where stem is ".NAME.~vz<pid>"
// for the target leaf; 0 when name is none of the target's.
pid_t temporary_owner(std::string_view name, std::string_view leaf) {
  const std::string start = "." + std::string(leaf) + ".~vz";
  if (!name.starts_with(start)) return 0;
  name.remove_prefix(start.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return 0;
  if (name.find_first_not_of("0123456789-") != std::string_view::npos || name.find('-', dash + 1) != std::string_view::npos) {
    return 0;
  }
  long pid = 0;
  for (const char c : name.substr(0, dash)) {
    pid = pid * 10 + (c - '0');
    if (pid > 1'000'000'000L) return 0;
  }
  return static_cast<pid_t>(pid);
}

// Removes the temporary files that runs killed outright (SIGKILL, a power
// cut) left beside the target leaf of folder_fd: those of processes that no
// longer exist. A living process's file is its own business.
void remove_stale_temporaries(int folder_fd, const std::string& leaf) {
  const int listing = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t pid = temporary_owner(entry->d_name, leaf);
    if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) stale.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) ::unlinkat(folder_fd, name.c_str(), 0);
}

DosResult failed(std::string_view call, const std::string& path, int host_errno) {
  return host_failure(call, path, host_errno);
}

// How the new file is to look.
struct NewFileLooks {
  // A new file is readable by all and writable by its owner; a replaced one
  // keeps who may read it (a private file stays private).
  mode_t mode = kNewFileMode;
  bool keep_mode = false;
  // Who owns the replacement: the replaced file's owner and group, so that
  // root installing into another user's folder leaves the file theirs.
  std::optional<FileOwner> owner;
};

// The looks of the file that replaces r's entry, or DOS's refusal of it.
DosError looks_of_replacement(const HostName& r, NewFileLooks& looks) {
  if (!r.exists) return DosError::none;
  struct stat st {};
  // A link is followed inside the drive only, for its file's mode and
  // owner; the link itself is what the new file replaces.
  bool got = false;
  if (r.is_link) {
    HostFd linked;
    int host_error = 0;
    got = open_host_entry(r, O_PATH, linked, host_error) == DosError::none && ::fstat(linked.get(), &st) == 0;
  }
  if (!got) got = ::fstatat(r.trail.fd(), r.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!got) return DosError::none;
  // DOS refuses to create over a directory or a read-only file; a file
  // without its owner's write permission is the read-only one here, so
  // the rule holds even for a user whom the host would let write.
  if (S_ISDIR(st.st_mode)) return DosError::access_denied;
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return DosError::access_denied;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return DosError::access_denied;
  if (S_ISREG(st.st_mode)) {
    looks.mode = st.st_mode & kKeptModeBits;
    looks.keep_mode = true;
    looks.owner = FileOwner{st.st_uid, st.st_gid};
  }
  return DosError::none;
}

char upper_letter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

HostDisk::HostDisk(std::vector<DriveMount> drives, char current_drive)
    : current_drive_(upper_letter(current_drive)) {
  for (DriveMount& mount : drives) drives_.push_back(make_host_drive(std::move(mount)));
}

HostDisk::~HostDisk() {
  while (!open_files_.empty()) discard(open_files_.begin()->first);
}

char HostDisk::current_drive() const { return current_drive_; }

std::optional<std::string> HostDisk::current_directory(char drive) const {
  if (find_host_drive(drives_, drive) == nullptr) return std::nullopt;
  return std::string("\\");
}

std::string HostDisk::host_path(std::string_view full_name) const {
  HostName r;
  if (resolve_host_name(drives_, full_name, r) != DosError::none) return {};
  return r.path();
}

DosHandle HostDisk::add_handle(OpenFile file) {
  const DosHandle handle = next_handle_++;
  open_files_.emplace(handle, std::move(file));
  return handle;
}

DosResult HostDisk::open_read(std::string_view full_name, DosHandle& handle) {
  HostName r;
  if (const DosError e = resolve_host_name(drives_, full_name, r); e != DosError::none) return e;
  if (race_hook_) race_hook_();
  if (!r.exists) return DosError::file_not_found;
  if (r.is_root) return DosError::access_denied;
  const std::string path = r.path();
  // The check and the open are one step: a link is followed, inside the
  // drive only, by the same calls that open the file. Not blocking: a named
  // pipe is refused below rather than waited on.
  HostFd fd;
  int host_error = 0;
  if (const DosError e = open_host_entry(r, O_RDONLY | O_NONBLOCK | O_NOCTTY, fd, host_error); e != DosError::none) {
    if (host_error != 0) return failed("open", path, host_error);
    return e;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return failed("stat", path, errno);
  // Directories, devices and pipes are no files to DOS.
  if (!S_ISREG(st.st_mode)) return DosError::access_denied;
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);  // a hint for the read-ahead
  OpenFile file;
  file.fd = fd.release();
  file.target_path = path;
  handle = add_handle(std::move(file));
  return DosError::none;
}

DosResult HostDisk::create(std::string_view full_name, DosHandle& handle) {
  HostName r;
  if (const DosError e = resolve_host_name(drives_, full_name, r); e != DosError::none) return e;
  if (race_hook_) race_hook_();
  if (r.is_root) return DosError::access_denied;
  const std::string target = r.path();
  NewFileLooks looks;
  if (const DosError e = looks_of_replacement(r, looks); e != DosError::none) return e;
  mode_t mode = looks.mode;
  const bool keep_mode = looks.keep_mode;
  std::optional<FileOwner> owner = looks.owner;
  // A new file made by root takes its folder's owner and group, as a folder
  // with the set-group-id bit gives the group to everyone's new files.
  if (!owner && ::geteuid() == 0) owner = owner_of(r.trail.fd());
  if (r.drive->mount.read_only) return DosError::write_protected;
  // From the first write on, no other installation writes these drives.
  if (!locks_.taken()) locks_.take(drives_, lock_wait_ms_);

  OpenFile file;
  file.created = true;
  file.target_path = target;
  file.full_name = std::string(full_name);
  file.folder = HostFd(::fcntl(r.trail.fd(), F_DUPFD_CLOEXEC, 0));
  if (!file.folder.valid()) return failed("open the folder of", target, errno);
  file.leaf = r.leaf;
  file.directory = r.directory;
  // The temporary name holds two dots, so no DOS name can ever reach it.
  file.temp_stem = "." + r.leaf + ".~vz" + std::to_string(::getpid());
  remove_stale_temporaries(file.folder.get(), r.leaf);
  file.fd = unnamed_files_ ? open_unnamed(file.folder.get(), mode) : -1;
  if (file.fd < 0) {
    if (DosResult e = open_named_temp(file, mode); !e.ok()) return e;
  }
  if (owner && ::fchown(file.fd, owner->uid, owner->gid) != 0) {
    // Refused (a user who may not give a file away): the file stays the
    // writer's, as it always was; not worth failing the write for.
  }
  // The umask may have taken bits that the replaced file had (and a change
  // of owner may clear some); the mode is set last.
  if (keep_mode) ::fchmod(file.fd, mode);
  handle = add_handle(std::move(file));
  return DosError::none;
}

DosResult HostDisk::open_named_temp(OpenFile& file, unsigned mode) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string temp = file.temp_stem + "-" + std::to_string(temp_counter_++);
    const int fd = ::openat(file.folder.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                            static_cast<mode_t>(mode));
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return failed("create a file beside", file.target_path, errno);
    }
    file.fd = fd;
    file.temp_name = temp;
    file.removal_slot = remember_file_to_remove(file.folder.get(), temp.c_str());
    return DosError::none;
  }
  return DosError::access_denied;
}

DosResult HostDisk::name_unnamed(OpenFile& file) {
  const std::string self = proc_fd_path(file.fd);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string temp = file.temp_stem + "-" + std::to_string(temp_counter_++);
    // The file itself where the host allows it; its /proc name elsewhere.
    if (::linkat(file.fd, "", file.folder.get(), temp.c_str(), AT_EMPTY_PATH) == 0 ||
        (errno != EEXIST &&
         ::linkat(AT_FDCWD, self.c_str(), file.folder.get(), temp.c_str(), AT_SYMLINK_FOLLOW) == 0)) {
      file.temp_name = temp;
      file.removal_slot = remember_file_to_remove(file.folder.get(), temp.c_str());
      return DosError::none;
    }
    if (errno != EEXIST) return failed("name the file beside", file.target_path, errno);
  }
  return DosError::access_denied;
}

DosResult HostDisk::read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) {
  count = 0;
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return DosError::invalid_handle;
  OpenFile& file = it->second;
  if (file.created) return DosError::access_denied;
  while (count < buffer.size()) {
    if (file.batch_position < file.batch_count) {
      const std::size_t n =
          std::min(buffer.size() - count, file.batch_count - file.batch_position);
      std::memcpy(buffer.data() + count, file.batch.get() + file.batch_position, n);
      file.batch_position += n;
      count += n;
      continue;
    }
    if (file.host_end) break;
    if (!file.batch) file.batch = std::make_unique_for_overwrite<std::uint8_t[]>(kBatchSize);
    const ssize_t n = ::read(file.fd, file.batch.get(), kBatchSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed("read", file.target_path, errno);
    }
    file.batch_count = static_cast<std::size_t>(n);
    file.batch_position = 0;
    if (n == 0) file.host_end = true;
  }
  return DosError::none;
}

DosResult HostDisk::flush_batch(OpenFile& file) {
  const int error = write_all(file.fd, file.batch.get(), file.batch_count);
  if (error == 0 && file.batch_count > 0) {
    // Start writing these bytes to the device now, without waiting, so that
    // the fsync at close finds little left to do. Only a hint: a failure
    // shows at that fsync.
    ::sync_file_range(file.fd, static_cast<off_t>(file.written), static_cast<off_t>(file.batch_count),
                      SYNC_FILE_RANGE_WRITE);
    file.written += file.batch_count;
  }
  file.batch_count = 0;
  if (error != 0) return failed("write", file.target_path, error);
  return DosError::none;
}

DosResult HostDisk::write(DosHandle handle, std::span<const std::uint8_t> bytes,
                         std::size_t& count) {
  count = 0;
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return DosError::invalid_handle;
  OpenFile& file = it->second;
  if (!file.created) return DosError::access_denied;
  if (!file.batch) file.batch = std::make_unique_for_overwrite<std::uint8_t[]>(kBatchSize);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t n = std::min(bytes.size() - done, kBatchSize - file.batch_count);
    std::memcpy(file.batch.get() + file.batch_count, bytes.data() + done, n);
    file.batch_count += n;
    done += n;
    // A failure of bytes batched by earlier calls shows here; the file is
    // then dropped at close or discard, so no caller ever keeps half of it.
    if (file.batch_count == kBatchSize) {
      if (DosResult e = flush_batch(file); !e.ok()) return e;
    }
  }
  count = done;
  return DosError::none;
}

DosResult HostDisk::get_time(DosHandle handle, DosFileTime& time) {
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return DosError::invalid_handle;
  struct stat st {};
  if (::fstat(it->second.fd, &st) != 0) return failed("stat", it->second.target_path, errno);
  time.seconds = st.st_mtim.tv_sec;
  time.nanoseconds = static_cast<std::int32_t>(st.st_mtim.tv_nsec);
  return DosError::none;
}

DosResult HostDisk::get_size(DosHandle handle, std::uint64_t& size) {
  size = 0;
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return DosError::invalid_handle;
  struct stat st {};
  if (::fstat(it->second.fd, &st) != 0) return dos_error_of(errno);
  size = static_cast<std::uint64_t>(st.st_size);
  return DosError::none;
}

DosResult HostDisk::set_time(DosHandle handle, const DosFileTime& time) {
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return DosError::invalid_handle;
  if (time.nanoseconds < 0 || time.nanoseconds > 999'999'999) return DosError::access_denied;
  it->second.has_pending_time = true;
  it->second.pending_time = time;
  return DosError::none;
}

DosResult HostDisk::close(DosHandle handle) {
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return DosError::invalid_handle;
  OpenFile file = std::move(it->second);
  open_files_.erase(it);

  auto apply_time = [&]() -> DosResult {
    if (!file.has_pending_time) return DosError::none;
    const timespec times[2] = {
        {0, UTIME_OMIT},  // the access time is not the file's business
        {static_cast<time_t>(file.pending_time.seconds), file.pending_time.nanoseconds}};
    if (::futimens(file.fd, times) == 0) return DosError::none;
    return failed("set the time of", file.target_path, errno);
  };

  if (!file.created) {
    DosResult e = apply_time();
    ::close(file.fd);
    return e;
  }
  DosResult e = flush_batch(file);
  if (e == DosError::none) e = apply_time();
  // The bytes and the time reach the disk before the name does.
  if (e == DosError::none && ::fsync(file.fd) != 0) e = failed("fsync", file.target_path, errno);
  if (e == DosError::none && file.temp_name.empty()) e = name_unnamed(file);
  if (::close(file.fd) != 0 && e == DosError::none) e = failed("close", file.target_path, errno);
  // Renamed in the folder it was made in, which the target's name meant.
  if (e == DosError::none &&
      ::renameat(file.folder.get(), file.temp_name.c_str(), file.folder.get(), file.leaf.c_str()) != 0) {
    e = failed("rename", file.target_path, errno);
  }
  if (e != DosError::none && !file.temp_name.empty()) ::unlinkat(file.folder.get(), file.temp_name.c_str(), 0);
  forget_file_to_remove(file.removal_slot);
  if (e != DosError::none) return e;
  // The name is durable only once its folder is flushed, which only a
  // caller that reports the file as on the disk asks for (sync_name).
  unsynced_names_.insert_or_assign(file.full_name, NamedFolder{std::move(file.folder), file.directory});
  return DosError::none;
}

DosResult HostDisk::sync_name(std::string_view full_name) {
  NamedFolder named;
  if (const auto it = unsynced_names_.find(full_name); it != unsynced_names_.end()) {
    named = std::move(it->second);
    unsynced_names_.erase(it);
  } else {
    HostName r;
    if (const DosError e = resolve_host_name(drives_, full_name, r); e != DosError::none) return e;
    named.folder = HostFd(::fcntl(r.trail.fd(), F_DUPFD_CLOEXEC, 0));
    named.directory = r.directory;
    if (!named.folder.valid()) return failed("open the folder of", r.path(), errno);
  }
  // The new contents stand already; a failure here is still reported, since
  // the name might not survive a crash and a copy not surely on the disk is none.
  const int error = sync_directory(named.folder.get());
  if (error != 0) return failed("fsync", named.directory, error);
  return DosError::none;
}

void HostDisk::discard(DosHandle handle) {
  const auto it = open_files_.find(handle);
  if (it == open_files_.end()) return;
  ::close(it->second.fd);
  if (it->second.created && !it->second.temp_name.empty()) {
    ::unlinkat(it->second.folder.get(), it->second.temp_name.c_str(), 0);
  }
  forget_file_to_remove(it->second.removal_slot);
  open_files_.erase(it);
}
