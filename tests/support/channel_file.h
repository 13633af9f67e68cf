#pragma once
// A scratch drive A holding one file, opened for input on channel 1 of a
// Runtime: the fixture of the field reader and record reader tests.

#include <string_view>

#include "host/drives/host_disk.h"
#include "support/scratch_folder.h"
#include "support/test_runtime.h"

namespace files_test {

struct ChannelFile {
  explicit ChannelFile(std::string_view contents) {
    folder.put("IN.DAT", contents);
    open_file(runtime.rt.channels, "a:in.dat", 1, ChannelMode::input);
  }
  ChannelTable& table() { return runtime.rt.channels; }
  Runtime& rt() { return runtime.rt; }

  ScratchFolder folder;
  HostDisk disk{{DriveMount{'A', folder.str()}}, 'A'};
  test_support::TestRuntime runtime{&disk};
};

}  // namespace files_test
