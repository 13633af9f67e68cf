// libFuzzer target: the line frontend's transcript of arbitrary console operations.

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::transcript_one_input(data, size);
  return 0;
}
