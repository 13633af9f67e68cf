// libFuzzer target: a response file checked and played a piece at a time
// against the same text parsed whole.

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::response_stream_one_input(data, size);
  return 0;
}
