// libFuzzer target: the response-file reader on arbitrary bytes, and its round trip.

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::response_file_one_input(data, size);
  return 0;
}
