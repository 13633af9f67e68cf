#pragma once
// Host errors (errno) as the DOS file services report them.

#include "platform/dos_disk.h"

// The DOS error a host errno stands for; any errno not in the table is a
// general failure, never a success.
DosError dos_error_of(int host_errno);
// A host call that failed: the DOS error of its errno, with the host's words
// for the log ("rename /c/VORLA.EXE: No space left on device").
DosResult host_failure(std::string_view call, const std::string& path, int host_errno);
