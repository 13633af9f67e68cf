#pragma once
// Host errors (errno) as the DOS file services report them.

#include "platform/dos_disk.h"

// The DOS error a host errno stands for; any errno not in the table is a
// general failure, never a success.
DosError dos_error_of(int host_errno);
