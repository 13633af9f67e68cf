// The program on a disk whose every call takes a set time, for the
// end-to-end tests of what the screen shows while the program works.

#include <memory>

#include "app/program.h"
#include "slow_disk/slow_disk.h"

int main(int argc, char* argv[]) {
  return program_main(argc, argv, [](DosDisk& host) { return std::make_unique<SlowDisk>(host); });
}
