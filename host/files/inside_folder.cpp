// Where a write to a host path would land, against a folder.

#include "host/files/inside_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <optional>

namespace {

constexpr int kMostLinks = 40;  // as the kernel's own limit, so a loop of links ends

std::optional<std::string> real_path(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string out = resolved;
  std::free(resolved);
  return out;
}

// The file a write to path makes or replaces: its folder resolved, then its
// name, following links by hand where the file does not exist yet.
std::optional<std::string> write_target(std::string path) {
  for (int links = 0; links < kMostLinks; ++links) {
    if (std::optional<std::string> whole = real_path(path)) return whole;
    struct stat st {};
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      std::array<char, 4096> to{};
      const ssize_t n = ::readlink(path.c_str(), to.data(), to.size() - 1);
      if (n <= 0) return std::nullopt;
      const std::string link(to.data(), static_cast<std::size_t>(n));
      path = link.front() == '/' ? link : folder + "/" + link;
      continue;
    }
    std::optional<std::string> real_folder = real_path(folder);
    if (!real_folder) return std::nullopt;
    if (name.empty() || name == "." || name == "..") return real_path(*real_folder + "/" + name);
    return (*real_folder == "/" ? "" : *real_folder) + "/" + name;
  }
  return std::nullopt;
}

}  // namespace

bool lands_inside(const std::string& path, const std::string& folder) {
  const std::optional<std::string> target = write_target(path);
  const std::optional<std::string> root = real_path(folder);
  if (!target || !root) return false;
  if (*target == *root || *root == "/") return true;
  return target->size() > root->size() && target->compare(0, root->size(), *root) == 0 &&
         (*target)[root->size()] == '/';
}
