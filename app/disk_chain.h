#pragma once
// The program's disk, from the host up: the host disk, a disk of the
// caller's in front of it (a test's slow or failing disk), the screen shown
// before each call and, with an install log, each call logged with the
// host's paths and reasons. One home, so that the program and the tests'
// in-process runs put the same disks together.

#include "host/log/install_log.h"
#include "host/log/logging_disk.h"
#include "runtime/console.h"
#include "runtime/live_disk.h"

class DiskChain {
 public:
  // front is the disk in front of the host's, or the host disk itself; log
  // may be null.
  DiskChain(DosDisk& front, InstallLog* log);
  ~DiskChain();  // the log asks the chain for paths no more
  DiskChain(const DiskChain&) = delete;
  DiskChain& operator=(const DiskChain&) = delete;

  // The disk the channels and the copies use.
  DosDisk& disk() { return log_ != nullptr ? static_cast<DosDisk&>(logging_) : live_; }
  // From now on the console's changes are shown before each call.
  void show_before_calls(Console& console) { live_.show_before_calls(console); }

 private:
  InstallLog* log_;
  LiveDisk live_;
  LoggingDisk logging_;
};
