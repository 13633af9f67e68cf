#pragma once
// Golden transcripts of the line frontend, stored under
// tests/scenario/golden/lines/<name>.txt as the text it prints, each BEL
// written as ␇ so that it shows. VEZOVODA_UPDATE_GOLDEN=1 in the environment
// rewrites the files instead of comparing; read every rewritten one before
// committing it. Header only: the in-process and the end-to-end tests share it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace golden_lines {

// The file's form of a transcript: BEL as ␇.
inline std::string stored_form(std::string_view transcript) {
  std::string out;
  for (char c : transcript) {
    if (c == '\a') {
      out += "\u2407";
    } else {
      out += c;
    }
  }
  return out;
}

inline std::filesystem::path golden_path(std::string_view name) {
  return std::filesystem::path(VEZOVODA_SOURCE_DIR) / "tests" / "scenario" / "golden" / "lines" /
         (std::string(name) + ".txt");
}

// The first line that differs, numbered from 1, with both versions.
inline std::string first_difference(const std::string& want, const std::string& got) {
  std::istringstream w(want);
  std::istringstream g(got);
  std::string wl;
  std::string gl;
  for (int line = 1;; ++line) {
    const bool more_w = static_cast<bool>(std::getline(w, wl));
    const bool more_g = static_cast<bool>(std::getline(g, gl));
    if (!more_w && !more_g) return "they differ only in the last line end";
    if (!more_w || !more_g || wl != gl) {
      return "line " + std::to_string(line) + ":\n  want: " + (more_w ? wl : "(the end)") +
             "\n  got:  " + (more_g ? gl : "(the end)");
    }
  }
}

inline ::testing::AssertionResult matches_golden_transcript(std::string_view transcript, std::string_view name) {
  const std::string got = stored_form(transcript);
  const std::filesystem::path path = golden_path(name);
  const char* update = std::getenv("VEZOVODA_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << got;
    return ::testing::AssertionSuccess() << "rewrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no golden transcript " << path;
  const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (want == got) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "transcript differs from " << path << ", "
                                       << first_difference(want, got) << "\nwhole transcript:\n" << got;
}

}  // namespace golden_lines
