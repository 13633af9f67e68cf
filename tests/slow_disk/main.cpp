// The program on a disk whose every call takes a set time, for the
// end-to-end tests of what the screen shows while the program works.
// VEZOVODA_SLOW_DISK_NAMED=1 makes the host disk collect output in named
// temporary files, as on a drive that cannot make unnamed ones (vfat, NFS).

#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/program.h"
#include "host/drives/host_disk.h"
#include "slow_disk/slow_disk.h"

int main(int argc, char* argv[]) {
  std::optional<SlowDisk> slow;  // kept for the whole run, as the seam asks
  return program_main(argc, argv, [&slow](DosDisk& host) -> DosDisk& {
    const char* named = std::getenv("VEZOVODA_SLOW_DISK_NAMED");
    if (named != nullptr && std::string_view(named) == "1") {
      if (auto* disk = dynamic_cast<HostDisk*>(&host)) disk->use_named_temporaries();
    }
    return slow.emplace(host);
  });
}
