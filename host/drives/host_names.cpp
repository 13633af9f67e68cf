// The name resolver: DOS names to host entries, case rules, confinement.

#include "host/drives/host_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "host/text/cp437.h"
#include "host/drives/host_errors.h"

namespace {

char upper_letter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper_letter(a[i]) != upper_letter(b[i])) return false;
  }
  return true;
}

// The entry of the folder folder_fd that the DOS part (in host spelling)
// means; its status in st, its link not followed.
DosError find_entry(int folder_fd, std::string wanted, std::string& found, struct stat& st) {
  // DOS reads "NAME." as "NAME".
  if (!wanted.empty() && wanted.back() == '.') wanted.pop_back();
  if (wanted.empty()) return DosError::file_not_found;
  // The upper-case spelling is the byte-wise smallest of all case variants,
  // so when it exists it is the one meant and no listing is needed.
  if (::fstatat(folder_fd, wanted.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    found = wanted;
    return DosError::none;
  }
  if (errno != ENOENT) return dos_error_of(errno);
  const int listing = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return dos_error_of(errno);
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    const int error = errno;
    ::close(listing);
    return dos_error_of(error);
  }
  bool any = false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!same_ignoring_ascii_case(name, wanted)) continue;
    if (!any || name < found) found = std::string(name);
    any = true;
  }
  ::closedir(dir);
  if (!any) return DosError::file_not_found;
  if (::fstatat(folder_fd, found.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return dos_error_of(errno);
  return DosError::none;
}

// The parts of the name after "X:\", in host spelling; path_not_found for a
// part that could lead out of the folder.
DosError split_parts(std::string_view rest, std::vector<std::string>& parts) {
  for (std::size_t start = 0; start <= rest.size();) {
    std::size_t end = rest.find('\\', start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view part = rest.substr(start, end - start);
    if (!part.empty()) parts.push_back(cp437_host_text(part));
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
  return DosError::none;
}

// Steps from the trail's folder into its entry that the DOS part means; the
// entry must be a folder, or a link to a folder inside the drive.
DosError enter_folder(FolderTrail& trail, const std::string& part, std::string& directory) {
  std::string name;
  struct stat st {};
  const DosError e = find_entry(trail.fd(), part, name, st);
  if (e == DosError::file_not_found) return DosError::path_not_found;
  if (e != DosError::none) return e;
  const int error = step(trail, name);
  if (error == ENOENT || error == ENOTDIR || error == ELOOP) return DosError::path_not_found;
  if (error != 0) return dos_error_of(error);
  if (!trail.is_inside()) return DosError::access_denied;
  directory = join_host_path(directory, name);
  return DosError::none;
}

}  // namespace

std::string join_host_path(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

std::string HostName::path() const { return is_root ? directory : join_host_path(directory, leaf); }

HostDrive make_host_drive(DriveMount mount) {
  mount.letter = upper_letter(mount.letter);
  HostDrive drive{std::move(mount), nullptr, {}};
  if (drive.mount.no_diskette) return drive;
  // The folder as the option names it, links and all: that is the user's
  // choice, made once; below it the walk keeps every name inside.
  HostFd folder(::open(drive.mount.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return drive;
  char resolved[PATH_MAX];
  if (::realpath(("/proc/self/fd/" + std::to_string(folder.get())).c_str(), resolved) != nullptr) {
    drive.root = resolved;
  } else if (::realpath(drive.mount.folder.c_str(), resolved) != nullptr) {
    drive.root = resolved;  // no /proc: the name it had a moment ago
  } else {
    drive.root = drive.mount.folder;
  }
  drive.folder = std::make_shared<const HostFd>(std::move(folder));
  return drive;
}

const HostDrive* find_host_drive(std::span<const HostDrive> drives, char letter) {
  letter = upper_letter(letter);
  for (const HostDrive& drive : drives) {
    if (drive.mount.letter == letter) return &drive;
  }
  return nullptr;
}

DosError open_host_entry(const HostName& name, int flags, HostFd& out, int& host_error) {
  out = HostFd();
  host_error = 0;
  if (!name.exists) return DosError::file_not_found;
  FolderTrail trail = copy_trail(name.trail);
  trail.stay_inside = true;
  std::string entry = name.is_root ? "." : name.leaf;
  const int error = open_following(trail, entry, flags, false, out);
  if (error == kOutsideTheRoot) return DosError::access_denied;
  if (error == 0) return DosError::none;
  host_error = error;
  return dos_error_of(error);
}

DosError resolve_host_name(std::span<const HostDrive> drives, std::string_view full_name, HostName& out) {
  out = HostName{};
  if (full_name.size() < 2 || full_name[1] != ':') return DosError::path_not_found;
  out.drive = find_host_drive(drives, full_name[0]);
  if (out.drive == nullptr) return DosError::invalid_drive;
  if (out.drive->mount.no_diskette) return DosError::drive_not_ready;
  // A folder that is missing is a drive whose diskette cannot be read at all.
  struct stat st {};
  if (out.drive->folder == nullptr || ::fstat(out.drive->folder->get(), &st) != 0 || st.st_nlink == 0) {
    return DosError::drive_not_ready;
  }
  int error = 0;
  out.trail = trail_at(out.drive->folder->get(), error);
  if (error != 0) return dos_error_of(error);
  const std::string_view rest = full_name.substr(2);
  if (rest.empty() || rest.front() != '\\') return DosError::path_not_found;
  std::vector<std::string> parts;
  if (const DosError e = split_parts(rest, parts); e != DosError::none) return e;

  out.directory = out.drive->root;
  if (parts.empty()) {
    out.is_root = true;
    out.exists = true;
    return DosError::none;
  }
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (const DosError e = enter_folder(out.trail, parts[i], out.directory); e != DosError::none) return e;
  }
  std::string name;
  const DosError e = find_entry(out.trail.fd(), parts.back(), name, st);
  if (e == DosError::none) {
    out.leaf = name;
    out.exists = true;
    out.is_link = S_ISLNK(st.st_mode);
    return DosError::none;
  }
  if (e != DosError::file_not_found) return e;
  out.leaf = parts.back();
  if (!out.leaf.empty() && out.leaf.back() == '.') out.leaf.pop_back();
  return DosError::none;
}
