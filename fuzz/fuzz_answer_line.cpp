// libFuzzer target: typed input cut into lines and made into codes.

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::answer_line_one_input(data, size);
  return 0;
}
