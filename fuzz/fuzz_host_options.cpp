// libFuzzer target: the host options parser on any command line.

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::host_options_one_input(data, size);
  return 0;
}
