// Replays every kept fuzz input through the same entry as its fuzz target.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace {

namespace fs = std::filesystem;

using Entry = void (*)(const std::uint8_t*, std::size_t);

// The inputs kept for one target, each as bytes; the folder must not be empty.
std::vector<std::string> kept_inputs(const std::string& target) {
  std::vector<std::string> inputs;
  const fs::path folder = fs::path(VEZOVODA_SOURCE_DIR) / "fuzz" / "regressions" / target;
  // A missing folder throws here and fails the test, while an empty one gives an empty list that
  // the caller reports. The order of the files is unspecified, so no input may depend on another.
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    // Read in binary, so the bytes reach the target exactly as they were kept.
    inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return inputs;
}

TEST(FuzzRegressions, EveryKeptInputRunsCleanly) {
  struct Case {
    // Also the name of the target's folder under fuzz/regressions.
    std::string target;
    Entry entry;
  };
  // A target is replayed only if it has a row here; a folder without one goes unnoticed.
  const Case cases[] = {
      {"field_reader", fuzz_support::field_reader_one_input},
      {"config_record", fuzz_support::config_record_one_input},
      {"data_file", fuzz_support::data_file_one_input},
      {"dos_names", fuzz_support::dos_names_one_input},
      {"numeric_value", fuzz_support::numeric_value_one_input},
      {"console", fuzz_support::console_one_input},
      {"response_file", fuzz_support::response_file_one_input},
      {"response_stream", fuzz_support::response_stream_one_input},
      {"answer_line", fuzz_support::answer_line_one_input},
      {"transcript", fuzz_support::transcript_one_input},
      {"host_options", fuzz_support::host_options_one_input},
      {"logfmt", fuzz_support::logfmt_one_input},
      {"answers_file", fuzz_support::answers_file_one_input},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> inputs = kept_inputs(c.target);
    // Does not stop the test, so the remaining targets are still replayed.
    EXPECT_FALSE(inputs.empty()) << c.target;
    for (const std::string& input : inputs) {
      // The entries return nothing to check: an input passes when the call comes back without a
      // crash or an exception.
      c.entry(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
  }
}

}  // namespace
