// The whole program behind main: the host options, then one assembled run.

#include "app/program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/host_options.h"
#include "app/program_frontends.h"
#include "host/signals/broken_pipe.h"
#include "runtime/exit_status.h"

namespace {

// Writes --help's or --version's text; false, after saying why, when
// standard output does not take it (a full disk, a closed descriptor).
bool print_standard_output(const char* option, const std::string& text) {
  const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (!ok) say_on_stderr(std::string(option) + ": cannot write standard output (" + std::strerror(errno) + ")");
  return ok;
}

}  // namespace

int program_main(int argc, char* argv[], const DiskInFront& disk_in_front) {
  const ParsedOptions parsed = parse_host_options(argc, argv);
  if (!parsed.error.empty()) {
    say_on_stderr(parsed.error);
    return kExitBadOptions;
  }
  if (parsed.options.help) return print_standard_output("--help", help_text()) ? 0 : kExitBadOptions;
  if (parsed.options.version) {
    return print_standard_output("--version", version_text()) ? 0 : kExitBadOptions;
  }
  // A log, a dump or a record whose reader went away is an output that
  // failed, not the end of the installation.
  BrokenPipeIgnored broken_pipes;
  RunParts parts;
  parts.options = parsed.options;
  parts.frontend = frontend_for(parsed.options);
  parts.disk_in_front = disk_in_front;
  return run_assembled(parts).status;
}
