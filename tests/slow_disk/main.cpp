// The program on a disk whose every call takes a set time, for the
// end-to-end tests of what the screen shows while the program works.

#include <optional>

#include "app/program.h"
#include "slow_disk/slow_disk.h"

int main(int argc, char* argv[]) {
  std::optional<SlowDisk> slow;  // kept for the whole run, as the seam asks
  return program_main(argc, argv, [&slow](DosDisk& host) -> DosDisk& { return slow.emplace(host); });
}
