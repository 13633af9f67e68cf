// The whole program behind main: the host options, then one assembled run.

#include "app/program.h"

#include <cstdio>

#include "app/host_options.h"
#include "app/program_frontends.h"
#include "runtime/exit_status.h"

int program_main(int argc, char* argv[], const DiskInFront& disk_in_front) {
  const ParsedOptions parsed = parse_host_options(argc, argv);
  if (!parsed.error.empty()) {
    say_on_stderr(parsed.error);
    return kExitBadOptions;
  }
  if (parsed.options.help) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::fputs(version_text().c_str(), stdout);
    return 0;
  }
  RunParts parts;
  parts.options = parsed.options;
  parts.frontend = frontend_for(parsed.options);
  parts.disk_in_front = disk_in_front;
  return run_assembled(parts).status;
}
