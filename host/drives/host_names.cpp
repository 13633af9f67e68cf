// The name resolver: DOS names to host entries, case rules, confinement.

#include "host/drives/host_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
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

// The host entry of directory that the DOS part (in host spelling) means.
DosError find_entry(const std::string& directory, std::string wanted, std::string& found) {
  // DOS reads "NAME." as "NAME".
  if (!wanted.empty() && wanted.back() == '.') wanted.pop_back();
  if (wanted.empty()) return DosError::file_not_found;
  struct stat st {};
  // The upper-case spelling is the byte-wise smallest of all case variants,
  // so when it exists it is the one meant and no listing is needed.
  if (::lstat(join_host_path(directory, wanted).c_str(), &st) == 0) {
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

// Steps from directory into its entry that the DOS part means; the entry
// must be a folder, or a link to a folder inside root.
DosError enter_folder(const std::string& root, const std::string& part, std::string& directory) {
  std::string name;
  const DosError e = find_entry(directory, part, name);
  if (e == DosError::file_not_found) return DosError::path_not_found;
  if (e != DosError::none) return e;
  const std::string path = join_host_path(directory, name);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return dos_error_of(errno);
  if (S_ISLNK(st.st_mode)) {
    const DosError inside = check_inside(root, path);
    if (inside == DosError::file_not_found) return DosError::path_not_found;
    if (inside != DosError::none) return inside;
    if (::stat(path.c_str(), &st) != 0) return DosError::path_not_found;
  }
  if (!S_ISDIR(st.st_mode)) return DosError::path_not_found;
  directory = path;
  return DosError::none;
}

}  // namespace

std::string join_host_path(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

std::string HostName::path() const { return is_root ? directory : join_host_path(directory, leaf); }

HostDrive make_host_drive(DriveMount mount) {
  mount.letter = upper_letter(mount.letter);
  HostDrive drive{std::move(mount), {}};
  char resolved[PATH_MAX];
  if (!drive.mount.no_diskette && ::realpath(drive.mount.folder.c_str(), resolved) != nullptr) {
    drive.root = resolved;
  }
  return drive;
}

const HostDrive* find_host_drive(std::span<const HostDrive> drives, char letter) {
  letter = upper_letter(letter);
  for (const HostDrive& drive : drives) {
    if (drive.mount.letter == letter) return &drive;
  }
  return nullptr;
}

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

DosError resolve_host_name(std::span<const HostDrive> drives, std::string_view full_name, HostName& out) {
  out = HostName{};
  if (full_name.size() < 2 || full_name[1] != ':') return DosError::path_not_found;
  out.drive = find_host_drive(drives, full_name[0]);
  if (out.drive == nullptr) return DosError::invalid_drive;
  if (out.drive->mount.no_diskette) return DosError::drive_not_ready;
  // A folder that is missing is a drive whose diskette cannot be read at all.
  struct stat st {};
  if (out.drive->root.empty() || ::stat(out.drive->root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return DosError::drive_not_ready;
  }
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
    if (const DosError e = enter_folder(out.drive->root, parts[i], out.directory); e != DosError::none) {
      return e;
    }
  }
  std::string name;
  const DosError e = find_entry(out.directory, parts.back(), name);
  if (e == DosError::none) {
    out.leaf = name;
    out.exists = true;
    out.is_link = ::lstat(out.path().c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    return DosError::none;
  }
  if (e != DosError::file_not_found) return e;
  out.leaf = parts.back();
  if (!out.leaf.empty() && out.leaf.back() == '.') out.leaf.pop_back();
  return DosError::none;
}
