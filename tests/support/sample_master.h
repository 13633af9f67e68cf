#pragma once
// The sample master copy of the repository (examples/master) on a test's drive.

#include <filesystem>

namespace files_test {

// Copies the sample master's files into folder (drive A of a test machine).
inline void copy_sample_master(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  for (const auto& file : fs::directory_iterator(fs::path(VEZOVODA_SOURCE_DIR) / "examples" / "master")) {
    fs::copy_file(file.path(), folder / file.path().filename(), fs::copy_options::copy_symlinks);
  }
}

}  // namespace files_test
