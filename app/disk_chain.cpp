// The program's disks put together.

#include "app/disk_chain.h"

DiskChain::DiskChain(DosDisk& front, InstallLog* log)
    : log_(log), live_(front), logging_(live_, log != nullptr ? static_cast<EventLog&>(*log) : no_event_log()) {
  if (log_ == nullptr) return;
  // The paths are asked of the front of the chain, so every disk in between
  // has its say (a disk without a host behind it gives none).
  log_->set_host_paths([this](std::string_view name) { return disk().host_path(name); });
}

DiskChain::~DiskChain() {
  if (log_ != nullptr) log_->set_host_paths(nullptr);
}
