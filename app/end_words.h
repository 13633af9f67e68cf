#pragma once
// The program's last words: how a run ended, as one line for a user or a
// calling script (said on standard error and in the log's end line).

#include <string>

#include "app/host_options.h"
#include "setup/run_setup.h"

// What happened, in words: "stopped by error 70 (Permission denied) writing
// C:\VORLA\VORLA.EXE", "installed, but A:\PURNO.DAT failed to copy",
// "nothing installed: no VEZOVODA.DAT on drive A (...)"; "installed" for a
// complete installation. A dry run's installation is one a real run would make.
std::string end_words(const DialogueEnd& end, const HostOptions& options);
