#pragma once
// The design's layers as include rules, and a scan of a source tree that
// finds every include a file's layer does not allow.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace layers_test {

// One include (or one source file) that breaks the layers.
struct IncludeViolation {
  std::string file;    // path from the tree's top, '/' separated
  int line = 0;        // 1-based line of the include; 0 for a file no layer owns
  std::string header;  // as written: "host/drives/host_disk.h" or <unistd.h>; empty for line 0
  friend bool operator==(const IncludeViolation&, const IncludeViolation&) = default;
};

// Every include in the layer folders under root that breaks its layer's
// rule, and every source file in a folder that no layer owns (tests/,
// fuzz/, bench/, hidden folders and build trees are no layer's and are not
// read). platform_interface lists the platform headers the layers above
// the host platform may include, as paths from the top.
std::vector<IncludeViolation> find_layer_violations(
    const std::filesystem::path& root, const std::vector<std::string>& platform_interface);

// One line for a failure message: where, what, and what the layer may include.
std::string describe(const IncludeViolation& v, const std::vector<std::string>& platform_interface);

// So that a failed comparison prints the violations readably.
std::ostream& operator<<(std::ostream& out, const IncludeViolation& v);

}  // namespace layers_test
