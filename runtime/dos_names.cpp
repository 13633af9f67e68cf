// The file name rules: a name is tested and completed before any file is touched.

#include "runtime/dos_names.h"

#include <string>
#include <vector>

#include "runtime/run_time_error.h"

namespace {

constexpr int kBadFileNameOrNumber = 52;
constexpr int kBadFileName = 64;
constexpr int kDeviceUnavailable = 68;
constexpr std::size_t kMaxCompletedLength = 129;

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_separator(char c) { return c == '\\' || c == '/'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Control codes, the double quote, the separators DOS reserves and the wildcards.
bool is_refused_byte(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code < 32) return true;
  for (char refused : std::string_view{"\"+,:;<=>[]|*?"}) {
    if (c == refused) return true;
  }
  return false;
}

// One part in 8.3 form: at most 8 before a dot and 3 after it; a part without
// a dot that runs past 8 gets a dot before its ninth byte and keeps 4 more.
Text complete_part(const std::string& part) {
  for (char c : part) {
    if (is_refused_byte(c)) raise_error(kBadFileName);
  }
  const std::size_t dot = part.find('.');
  if (dot == std::string::npos) {
    if (part.size() <= 8) return part;
    return part.substr(0, 8) + "." + part.substr(8, 4);
  }
  if (dot > 8) raise_error(kBadFileName);
  const std::string extension = part.substr(dot + 1);
  if (extension.find('.') != std::string::npos) raise_error(kBadFileName);
  return part.substr(0, dot + 1) + extension.substr(0, 3);
}

}  // namespace

Text complete_file_name(std::string_view name, const DosDisk& disk) {
  if (name.empty()) raise_error(kBadFileNameOrNumber);

  char drive = disk.current_drive();
  std::string_view rest = name;
  if (name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':') {
    drive = upper(name[0]);
    rest = name.substr(2);
  }

  std::string path;
  if (rest.empty() || !is_separator(rest.front())) {
    const std::optional<std::string> current = disk.current_directory(drive);
    if (!current) raise_error(kDeviceUnavailable);
    path = *current + "\\";
  }
  path += rest;

  std::vector<std::string> parts;
  std::string part;
  auto finish_part = [&] {
    // Empty parts ("\\" twice, a trailing "\") name nothing and are skipped.
    if (part.empty() || part == ".") {
    } else if (part == "..") {
      if (parts.empty()) raise_error(kBadFileName);
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : path) {
    if (is_separator(c)) {
      finish_part();
    } else {
      part.push_back(upper(c));
    }
  }
  finish_part();

  Text completed{drive, ':'};
  if (parts.empty()) completed += '\\';
  for (const std::string& p : parts) completed += "\\" + complete_part(p);
  if (completed.size() > kMaxCompletedLength) raise_error(kBadFileName);
  return completed;
}
