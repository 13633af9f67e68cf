#include "support/layer_includes.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>
#include <tuple>

namespace layers_test {

namespace {

namespace fs = std::filesystem;

// Stands in a layer's lists for the platform headers named by the build's
// interface target (and, where it owns files, for their .cpp files too).
constexpr std::string_view kInterfaces = "the platform interfaces";

// A layer: the folders (or the one header) it owns, the folders and headers
// of the project it may include, and whether it may reach the host. The
// table follows the target_link_libraries lines of CMakeLists.txt; a folder
// means the files directly in it, not its subfolders.
struct Layer {
  std::vector<std::string_view> owns;
  std::vector<std::string_view> may_include;
  bool host = false;
};

const std::vector<Layer>& layers() {
  static const std::vector<Layer> table = {
      // The interfaces come before their folder: platform/ holds them alone.
      {{kInterfaces}, {kInterfaces}},
      {{"runtime"}, {"runtime", kInterfaces}},
      {{"screen", "files"}, {"screen", "files", "runtime", kInterfaces}},
      {{"setup"}, {"setup", "screen", "files", "runtime", kInterfaces}},
      // The host folders, each with the host folders its library links.
      {{"host/text"}, {"host/text", kInterfaces}, true},
      {{"host/drives"}, {"host/drives", "host/text", "host/signals", kInterfaces}, true},
      {{"host/keys"}, {"host/keys", "host/text", "host/signals", kInterfaces}, true},
      {{"host/log"}, {"host/log", "host/keys", "host/text", "host/files", "host/drives", "host/signals", kInterfaces},
       true},
      {{"host/signals"}, {"host/signals", kInterfaces}, true},
      {{"host/memory"}, {"host/memory", kInterfaces}, true},
      {{"host/files"}, {"host/files", "host/drives", "host/signals", kInterfaces}, true},
      {{"host/answers"}, {"host/answers", "host/text", kInterfaces}, true},
      {{"host/lines"}, {"host/lines", "host/text", "host/signals", kInterfaces}, true},
      {{"host/terminal"}, {"host/terminal", "host/text", "host/signals", kInterfaces}, true},
      // The top: it reads the command line and the files its options name,
      // builds the platform and starts the dialogue.
      {{"app"},
       {"app", "setup", "screen", "files", "runtime", kInterfaces, "host/text", "host/drives",
        "host/keys", "host/log", "host/signals", "host/memory", "host/files", "host/answers", "host/lines",
        "host/terminal"},
       true},
  };
  return table;
}

// Headers that reach the host: the C, POSIX and library headers (the C++
// code takes the standard C library as <cxxx>), the C library headers that
// open files, end the process or read the environment, and the C++ headers
// for files, the standard streams, signals, locales, time, randomness from
// the host and threads.
bool is_host_header(std::string_view name) {
  static constexpr std::array<std::string_view, 24> kHostCxx = {
      "cstdio",   "cstdlib",  "cerrno",      "csetjmp",  "csignal",  "clocale",
      "ctime",    "chrono",   "filesystem",  "fstream",  "iostream", "locale",
      "random",   "thread",   "future",      "mutex",    "shared_mutex", "condition_variable",
      "semaphore", "latch",   "barrier",     "stop_token", "syncstream", "stacktrace"};
  return name.ends_with(".h") ||
         std::find(kHostCxx.begin(), kHostCxx.end(), name) != kHostCxx.end();
}

std::string_view folder_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

bool is_listed(const std::vector<std::string>& list, std::string_view path) {
  return std::find(list.begin(), list.end(), path) != list.end();
}

// An interface header, or the .cpp of one.
bool is_interface_file(std::string_view file, const std::vector<std::string>& platform_interface) {
  std::string header(file);
  if (header.ends_with(".cpp")) header.replace(header.size() - 4, 4, ".h");
  return is_listed(platform_interface, header);
}

const Layer* layer_of(std::string_view file, const std::vector<std::string>& platform_interface) {
  for (const Layer& layer : layers()) {
    for (std::string_view owned : layer.owns) {
      const bool owns = owned == kInterfaces ? is_interface_file(file, platform_interface)
                                             : owned == file || owned == folder_of(file);
      if (owns) return &layer;
    }
  }
  return nullptr;
}

std::string_view top_folder(std::string_view path) { return path.substr(0, path.find('/')); }

// A header of this project's, by its first folder: any folder a layer owns,
// or the interfaces' platform/. Written in angle brackets it is still the
// project's, and its layer's rule holds for it.
bool is_project_header(std::string_view name, const std::vector<std::string>& platform_interface) {
  if (name.find('/') == std::string_view::npos) return false;
  const std::string_view top = top_folder(name);
  for (const std::string& header : platform_interface) {
    if (top_folder(header) == top) return true;
  }
  for (const Layer& layer : layers()) {
    for (std::string_view owned : layer.owns) {
      if (owned != kInterfaces && top_folder(owned) == top) return true;
    }
  }
  return false;
}

bool allows(const Layer& layer, std::string_view header,
            const std::vector<std::string>& platform_interface) {
  for (std::string_view allowed : layer.may_include) {
    if (allowed == kInterfaces) {
      if (is_listed(platform_interface, header)) return true;
    } else if (allowed == header || allowed == folder_of(header)) {
      return true;
    }
  }
  return false;
}

// Folders that are no layer's: the tests, the fuzz targets, the benchmarks.
bool is_outside_layers(const fs::path& relative) {
  static constexpr std::array<std::string_view, 3> kNotLayers = {"tests", "fuzz", "bench"};
  const std::string top = relative.begin()->string();
  return std::find(kNotLayers.begin(), kNotLayers.end(), top) != kNotLayers.end();
}

// A C or C++ file by its name; in a layer's folder every file is read
// whatever its name, elsewhere such a file is one that no layer owns.
bool is_source(const fs::path& p) {
  static constexpr std::array<std::string_view, 10> kSource = {".h",  ".hh", ".hpp", ".inc", ".ipp",
                                                               ".tpp", ".c", ".cc", ".cpp", ".cxx"};
  const std::string ext = p.extension().string();
  return std::find(kSource.begin(), kSource.end(), ext) != kSource.end();
}

// The header of an include line as written, with its quotes or brackets;
// empty for any other line. Blanks may stand around the '#'.
std::string included_header(std::string_view text) {
  const auto skip_blanks = [&text] {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  };
  skip_blanks();
  if (!text.starts_with('#')) return "";
  text.remove_prefix(1);
  skip_blanks();
  if (!text.starts_with("include")) return "";
  text.remove_prefix(7);
  skip_blanks();
  if (text.empty() || (text.front() != '<' && text.front() != '"')) return "";
  const char close = text.front() == '<' ? '>' : '"';
  const std::size_t end = text.find(close, 1);
  return end == std::string_view::npos ? "" : std::string(text.substr(0, end + 1));
}

void check_file(const fs::path& path, const std::string& file, const Layer& layer,
                const std::vector<std::string>& platform_interface,
                std::vector<IncludeViolation>& found) {
  std::ifstream in(path);
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    const std::string header = included_header(text);
    if (header.empty()) continue;
    const std::string name = header.substr(1, header.size() - 2);
    const bool project = header.front() == '"' || is_project_header(name, platform_interface);
    const bool ok = project ? allows(layer, name, platform_interface) : layer.host || !is_host_header(name);
    if (!ok) found.push_back({file, line, header});
  }
}

std::string join(const std::vector<std::string_view>& parts) {
  std::string s;
  for (std::string_view p : parts) {
    if (!s.empty()) s += ", ";
    s += p;
    if (p != kInterfaces && !p.ends_with(".h")) s += '/';
  }
  return s;
}

}  // namespace

std::vector<IncludeViolation> find_layer_violations(
    const fs::path& root, const std::vector<std::string>& platform_interface) {
  std::vector<IncludeViolation> found;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path relative = it->path().lexically_relative(root);
    if (it->is_directory()) {
      const bool skip = relative.filename().string().starts_with('.') ||
                        is_outside_layers(relative) || fs::exists(it->path() / "CMakeCache.txt");
      if (skip) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    const std::string file = relative.generic_string();
    const Layer* layer = layer_of(file, platform_interface);
    if (layer == nullptr) {
      if (is_source(it->path())) found.push_back({file, 0, ""});
      continue;
    }
    check_file(it->path(), file, *layer, platform_interface, found);
  }
  std::sort(found.begin(), found.end(), [](const IncludeViolation& a, const IncludeViolation& b) {
    return std::tie(a.file, a.line) < std::tie(b.file, b.line);
  });
  return found;
}

std::string describe(const IncludeViolation& v, const std::vector<std::string>& platform_interface) {
  const Layer* layer = layer_of(v.file, platform_interface);
  if (layer == nullptr || v.line == 0) {
    return v.file + ": no layer owns the folder " + std::string(folder_of(v.file)) +
           "/; put the file in a layer's folder or give the folder a layer in "
           "tests/support/layer_includes.cpp";
  }
  std::string s = v.file + ":" + std::to_string(v.line) + ": includes " + v.header + "; ";
  if (v.header.starts_with('<') && !is_project_header(v.header.substr(1, v.header.size() - 2), platform_interface)) {
    return s + "a host header, which only the host folders (host/) and app/ include";
  }
  s += "its layer includes only " + join(layer->may_include);
  if (std::find(layer->may_include.begin(), layer->may_include.end(), kInterfaces) !=
      layer->may_include.end()) {
    s += " (";
    for (std::size_t i = 0; i < platform_interface.size(); ++i) {
      s += (i == 0 ? "" : " ") + platform_interface[i];
    }
    s += ", the vezovoda_platform_interface target)";
  }
  return s;
}

std::ostream& operator<<(std::ostream& out, const IncludeViolation& v) {
  return out << v.file << ":" << v.line << " " << v.header;
}

}  // namespace layers_test
