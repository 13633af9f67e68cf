// libFuzzer target: dos names on arbitrary bytes.

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::dos_names_one_input(data, size);
  return 0;
}
