#pragma once
// The host options: which folders are the drives, where the keys come from,
// and what is written at the end. The installer itself takes no arguments.

#include <cstdint>
#include <string>
#include <vector>

#include "host/drives/host_names.h"

// --frontend: how the dialogue meets the user.
enum class FrontendOption : std::uint8_t {
  chosen,  // not given: the screen where a terminal can show it, else lines
  screen,  // the full screen (refused where no terminal can show it)
  lines,   // plain lines read in cooked mode
};

struct HostOptions {
  std::vector<DriveMount> drives;  // --drive, in the order given; none: drive A is the working folder
  char current_drive = 'A';        // --current-drive
  std::string keys_file;           // --keys: a response file instead of the keyboard; empty: none
  std::string record_file;         // --record: the keys of this run, as a response file; empty: none
  std::string screen_out_file;     // --screen-out: the final screen; empty: none
  std::string log_file;            // --log: the install log, "-" standard error; empty: none
  std::string answers_file;        // --answers: answers by question name; empty: none
  std::string save_answers_file;   // --save-answers: the answers this run took; empty: none
  bool progress = true;            // false with --no-progress: no copy progress over the screen
  FrontendOption frontend = FrontendOption::chosen;  // --frontend
  bool dry_run = false;            // --dry-run: every write kept in memory, then the plan
  bool help = false;               // --help
  bool version = false;            // --version
};

struct ParsedOptions {
  HostOptions options;
  std::string error;  // one line naming the bad option or value; empty when all is well
};

// Reads argv as getopt_long does (options may come in any order; "--" ends them).
ParsedOptions parse_host_options(int argc, char* argv[]);

// The one line for a --drive folder that does not exist. A folder ending in a
// colon and letters is most likely a mistyped ":ro": the line says so.
std::string missing_folder_error(const DriveMount& mount);

// The --help text: the usage, every option, the drive mapping with an
// example, the response-file and screen-dump forms, the exit statuses and
// where to report bugs; every line under 80 columns.
std::string help_text();
// The --version lines: the version, the copyright and the licence.
std::string version_text();
