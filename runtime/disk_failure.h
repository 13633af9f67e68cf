#pragma once
// The disk-failure rule: a fault of the disk itself becomes a run-time error
// at once, whatever the operation was.

#include "platform/dos_disk.h"

// The run-time error of a disk fault: 70 write-protected, 71 not ready,
// 72 unreadable media, 68 invalid drive, 57 any other fault.
int disk_fault_error(DosError e);
// Raises disk_fault_error(e) when e is a fault of the disk itself; returns otherwise.
void raise_if_disk_fault(DosError e);
