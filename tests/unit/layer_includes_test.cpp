// The layers of the design, checked on every include of the source tree.

#include "support/layer_includes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using layers_test::describe;
using layers_test::find_layer_violations;
using layers_test::IncludeViolation;

// The headers of the build's vezovoda_platform_interface target.
std::vector<std::string> platform_interface() {
  std::vector<std::string> headers;
  std::istringstream in(VEZOVODA_PLATFORM_INTERFACE);
  for (std::string h; in >> h;) headers.push_back(h);
  return headers;
}

TEST(LayerIncludes, TheTreeKeepsItsLayers) {
  const std::vector<std::string> interface = platform_interface();
  for (const IncludeViolation& v : find_layer_violations(VEZOVODA_SOURCE_DIR, interface)) {
    ADD_FAILURE() << describe(v, interface);
  }
}

TEST(LayerIncludes, EveryInterfaceHeaderIsInTheTree) {
  const std::vector<std::string> interface = platform_interface();
  ASSERT_FALSE(interface.empty());
  for (const std::string& header : interface) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(VEZOVODA_SOURCE_DIR) / header)) << header;
    EXPECT_EQ(fs::path(header).parent_path(), "platform") << header;
  }
}

// The fixture tree breaks each rule once or more; it also holds the
// includes each layer may make, which must not be reported, and files in
// the folders the check does not read.
TEST(LayerIncludes, FindsEveryWrongIncludeOfTheFixture) {
  const std::vector<IncludeViolation> want = {
      {"files/config_record.cpp", 3, "<fstream>"},
      {"files/config_record.cpp", 6, "\"setup/setup_state.h\""},  // nothing of setup/
      {"files/config_record.cpp", 7, "\"setup/stages.h\""},
      {"files/config_record.cpp", 8, "<cstdio>"},  // the C library's files
      {"host/drives/host_disk.cpp", 7, "\"host/terminal/glyphs.h\""},
      {"host/drives/host_disk.cpp", 8, "\"runtime/dos_names.h\""},
      {"host/drives/host_disk.cpp", 9, "<setup/stages.h>"},  // a project header in angle brackets
      {"host/terminal/terminal_display.cpp", 6, "\"setup/setup_state.h\""},
      {"log/event_log.cpp", 0, ""},                          // a folder no layer owns
      {"platform/keyboard.h", 3, "<unistd.h>"},  // an interface reaches no host
      {"platform/keyboard.h", 4, "\"host/text/cp437.h\""},  // nor an implementation
      {"platform/pc_keys.cpp", 3, "<fstream>"},  // the .cpp of an interface header
      {"runtime/console.cpp", 3, "<filesystem>"},
      {"runtime/console.cpp", 4, "<unistd.h>"},
      {"runtime/console.cpp", 9, "\"host/memory/memory_display.h\""},  // an implementation
      {"runtime/console.cpp", 10, "\"screen/framed_screen.h\""},
      {"runtime/console.cpp", 11, "\"text.h\""},  // a project header by its full path only
      {"runtime/console.cpp", 12, "<cstdio>"},
      {"runtime/console.cpp", 13, "<cstdlib>"},  // std::exit, std::getenv
      {"runtime/console.inc", 1, "<unistd.h>"},  // every file of a layer's folder is read
      {"screen/color_panel.cpp", 3, "\"host/text/cp437.h\""},
      {"setup/dialogue.cpp", 5, "\"host/drives/host_disk.h\""},
      {"setup/dialogue.cpp", 6, "\"host/terminal/terminal_display.h\""},
      {"setup/dialogue.cpp", 9, "\"app/host_options.h\""},  // spaces around the '#'
  };
  const fs::path fixture = fs::path(VEZOVODA_SOURCE_DIR) / "tests" / "fixtures" / "wrong_layers";
  EXPECT_EQ(find_layer_violations(fixture, platform_interface()), want);
}

TEST(LayerIncludes, SaysWhatTheLayerMayInclude) {
  struct Case {
    IncludeViolation violation;
    std::string want;
  };
  const Case cases[] = {
      {{"setup/dialogue.cpp", 5, "\"host/drives/host_disk.h\""},
       "setup/dialogue.cpp:5: includes \"host/drives/host_disk.h\"; its layer includes only setup/, "
       "screen/, files/, runtime/, the platform interfaces (platform/bell.h "},
      {{"runtime/console.cpp", 4, "<unistd.h>"},
       "runtime/console.cpp:4: includes <unistd.h>; a host header, which only the host folders "
       "(host/) and app/ include"},
      {{"host/drives/host_disk.cpp", 8, "\"runtime/dos_names.h\""},
       "host/drives/host_disk.cpp:8: includes \"runtime/dos_names.h\"; its layer includes only "
       "host/drives/, host/text/, host/signals/, the platform interfaces"},
      {{"log/event_log.cpp", 0, ""}, "log/event_log.cpp: no layer owns the folder log/"},
      {{"host/drives/host_disk.cpp", 9, "<setup/stages.h>"},
       "host/drives/host_disk.cpp:9: includes <setup/stages.h>; its layer includes only host/drives/, "
       "host/text/, host/signals/, the platform interfaces"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(describe(c.violation, platform_interface()).starts_with(c.want))
        << describe(c.violation, platform_interface());
  }
}

}  // namespace
