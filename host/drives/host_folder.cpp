/*
 * Answers questions about host folders through the error_code overloads, so a lookup that fails
 * reads as false or as an empty string rather than throwing.
 */
#include "host/drives/host_folder.h"

#include <filesystem>
#include <system_error>

#include "host/drives/output_place.h"

bool is_host_folder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

std::string working_folder() {
  std::error_code error;
  std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string() : here.string();
}

std::string end_file_problem(const std::string& path) {
  if (path.empty()) return "no file named";
  if (is_host_folder(path)) return "a folder, not a file";
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as "run.log" has an empty parent_path and lands in the working folder, so
  // there is no folder to test.
  if (!folder.empty() && !is_host_folder(folder.string())) return "no such folder";
  // A link another user planted would be refused at the end, after the run.
  OutputPlace place;
  if (find_output_place(path, place) == kLinkNotFollowed) return output_place_problem(kLinkNotFollowed);
  return {};
}
