// libFuzzer target: the printer and the line editor driven by arbitrary bytes.

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::console_one_input(data, size);
  return 0;
}
