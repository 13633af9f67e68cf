// The disk-failure rule.

#include "runtime/disk_failure.h"

#include "runtime/run_time_error.h"

// Turns disk faults into run-time errors; disk_fault_error does not test for a fault itself, so a
// non-fault code would also give 57.
int disk_fault_error(DosError e) {
  switch (e) {
    case DosError::write_protected: return 70;
    case DosError::drive_not_ready: return 71;
    case DosError::media_error: return 72;
    case DosError::invalid_drive: return 68;
    default: return 57;
  }
}

void raise_if_disk_fault(DosError e) {
  if (is_disk_fault(e)) raise_error(disk_fault_error(e));
}
