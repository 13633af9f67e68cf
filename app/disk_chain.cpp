// The program's disks put together.

#include "app/disk_chain.h"

DiskChain::DiskChain(HostDisk& host, DosDisk& front, InstallLog* log)
    : log_(log), live_(front), logging_(live_, log != nullptr ? static_cast<EventLog&>(*log) : no_event_log()) {
  if (log_ == nullptr) return;
  log_->set_host_paths([&host](std::string_view name) { return host.host_path(name); });
  logging_.set_failure_reasons([&host] { return host.failure_reason(); });
}

DiskChain::~DiskChain() {
  if (log_ != nullptr) log_->set_host_paths(nullptr);
}
