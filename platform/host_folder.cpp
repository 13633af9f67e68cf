/*
 * Queries the host's file system through the error_code overloads, so a failed query gives false
 * or an empty string, not an exception.
 */
#include "platform/host_folder.h"

#include <filesystem>
#include <system_error>

bool is_host_folder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

std::string working_folder() {
  std::error_code error;
  std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string() : here.string();
}
