// Copies one file with CopyFile through HostDisk: copy_bench SOURCE_DIR DEST_DIR NAME.
// The timing is done by copy_bench.sh around the whole process, as for cp.

#include <cstdio>
#include <string>

#include "files/copy_file.h"
#include "platform/bell.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "host/drives/host_disk.h"
#include "platform/keyboard.h"

namespace {

struct NoDisplay final : Display {
  void show(const CellGrid&, std::uint8_t, const CursorView&) override {}
};
// No key ever comes: a poll finds none, and a wait throws, since returning would need a key and
// blocking would hang the benchmark.
struct NoKeys final : Keyboard {
  std::optional<Key> poll() override { return std::nullopt; }
  Key wait() override { throw KeyboardClosed("bench"); }
  void flush() override {}
};
struct NoBell final : Bell {
  void ring() override {}
};
// Time stands still at 0, so the duration CopyFile logs is 0 ms; the real timing is taken outside
// the process.
struct NoClock final : Clock {
  void pause_ms(int) override {}
  std::int64_t now_ms() override { return 0; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: copy_bench SOURCE_DIR DEST_DIR NAME\n");
    return 2;
  }
  HostDisk disk({DriveMount{'A', argv[1]}, DriveMount{'C', argv[2]}}, 'A');
  NoDisplay display;
  NoKeys keys;
  NoBell bell;
  NoClock clock;
  Runtime rt{Console{display, keys, bell, CellGrid{}, ConsoleState{}, {}}, ChannelTable{disk, {}},
             ErrorTrap{}, clock};
  std::int16_t result = 0;
  // The same name is used on both drives: NAME "X.DAT" copies A:\X.DAT to C:\X.DAT. A refused open
  // comes back as a nonzero result, while a disk fault leaves CopyFile as a RunTimeError.
  CopyFile(std::string("A:\\") + argv[3], std::string("C:\\") + argv[3], result, rt);
  if (result != 0) {
    std::fprintf(stderr, "copy_bench: CopyFile gave %d\n", result);
    return 1;
  }
  return 0;
}
