// libFuzzer target: the install log's line form, written and read back.

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::logfmt_one_input(data, size);
  return 0;
}
