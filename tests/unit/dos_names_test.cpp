#include "runtime/dos_names.h"

#include <gtest/gtest.h>

#include "host/drives/host_disk.h"
#include "runtime/run_time_error.h"
#include "support/test_runtime.h"

namespace {

using test_support::error_of;

// Drives A and C exist (their folders need not: the rules touch no file);
// the current drive is C.
HostDisk names_disk() {
  return HostDisk({DriveMount{'A', "/nonexistent-a"}, DriveMount{'C', "/nonexistent-c"}}, 'C');
}

TEST(DosNames, CompletesNamesByTheRules) {
  struct Case {
    std::string_view name;
    std::string_view want;
  };
  const Case cases[] = {
      {"a:vezovoda.dat", "A:\\VEZOVODA.DAT"},
      {"vorla.exe", "C:\\VORLA.EXE"},  // the current drive
      {"a:\\longdirectory\\x", "A:\\LONGDIRE.CTOR\\X"},
      {"A:/readme.text", "A:\\README.TEX"},
      {"c:games/sub\\f.d", "C:\\GAMES\\SUB\\F.D"},  // both separators
      {"a:\\one\\.\\two\\..\\three", "A:\\ONE\\THREE"},
      {"a:\\dir\\\\file", "A:\\DIR\\FILE"},  // an empty part names nothing
      {"a:abcdefghijklmnop", "A:\\ABCDEFGH.IJKL"},
      {"a:abcdefgh.ijklm", "A:\\ABCDEFGH.IJK"},
      {"a:\xe9t\x82.dat", "A:\\\xe9T\x82.DAT"},  // only a-z change case
      {"a:", "A:\\"},
      {"A:\\", "A:\\"},
      {"\\", "C:\\"},  // the root of the current drive
      {"a:.", "A:\\"},
      {"a:file.", "A:\\FILE."},  // the end dot stays; the disk reads it as FILE
      {"a:abcdefgh.ijk", "A:\\ABCDEFGH.IJK"},
      {"a:abcdefghi", "A:\\ABCDEFGH.I"},
      {"com1", "C:\\COM1"},  // no device names: a file like any other
      {"q:\\x", "Q:\\X"},  // an absolute name on a missing drive is the open's problem
  };
  const HostDisk disk = names_disk();
  for (const Case& c : cases) {
    EXPECT_EQ(complete_file_name(c.name, disk), c.want) << c.name;
  }
}

TEST(DosNames, RefusesBrokenNamesWithTheirErrors) {
  struct Case {
    std::string name;
    int error;
  };
  const Case cases[] = {
      {"", 52},
      {"a:\\..", 64},            // above the root
      {"..", 64},
      {"a:..\\x", 64},
      {"a:file..", 64},
      {"a:\\x\\..\\..\\y", 64},
      {"a:*.dat", 64},
      {"a:file?.dat", 64},
      {"a:\\dir+x\\file", 64},  // a "+" in a directory part
      {"a:fi\"le", 64},
      {"a:fi;le", 64},
      {"a:fi|le", 64},
      {"a:\\x:y", 64},
      {std::string("a:fi\x01le"), 64},
      {"a:a.b.c", 64},          // a second dot
      {"a:\\...", 64},
      {"a:abcdefghi.txt", 64},  // nine before the dot
      {"q:relative", 68},       // a relative name on a drive that does not exist
  };
  const HostDisk disk = names_disk();
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { complete_file_name(c.name, disk); }), c.error) << c.name;
  }
}

TEST(DosNames, TheLengthLimitIsOneHundredTwentyNineCharacters) {
  std::string base = "a:";
  for (int i = 0; i < 13; ++i) base += "\\abcdefgh";  // "A:" and 13 parts of 9: 119
  const HostDisk disk = names_disk();
  EXPECT_EQ(complete_file_name(base + "\\abcdefg.x", disk).size(), 129u);
  EXPECT_EQ(error_of([&] { complete_file_name(base + "\\abcdefg.xy", disk); }), 64);
}

}  // namespace
