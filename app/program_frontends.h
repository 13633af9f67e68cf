#pragma once
// The program's own frontends: the terminal's, and a response file's
// (--keys) for an unattended run.

#include "app/frontend.h"
#include "app/host_options.h"

// The frontend the options ask for.
FrontendChoice frontend_for(const HostOptions& options);
