#pragma once
// A disk in front of another: every call is passed on, result and host
// reason untouched, unless the disk in front overrides it. The log, the
// live screen and the tests' disks are built on it, so a call added to
// DosDisk reaches the host through all of them by default.

#include "platform/dos_disk.h"

class ForwardingDisk : public DosDisk {
 public:
  explicit ForwardingDisk(DosDisk& inner) : inner_(inner) {}

  char current_drive() const override { return inner_.current_drive(); }
  std::optional<std::string> current_directory(char drive) const override {
    return inner_.current_directory(drive);
  }
  DosResult open_read(std::string_view full_name, DosHandle& handle) override {
    return inner_.open_read(full_name, handle);
  }
  DosResult create(std::string_view full_name, DosHandle& handle) override {
    return inner_.create(full_name, handle);
  }
  DosResult read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) override {
    return inner_.read(handle, buffer, count);
  }
  DosResult write(DosHandle handle, std::span<const std::uint8_t> bytes, std::size_t& count) override {
    return inner_.write(handle, bytes, count);
  }
  DosResult get_time(DosHandle handle, DosFileTime& time) override { return inner_.get_time(handle, time); }
  DosResult get_size(DosHandle handle, std::uint64_t& size) override { return inner_.get_size(handle, size); }
  DosResult set_time(DosHandle handle, const DosFileTime& time) override {
    return inner_.set_time(handle, time);
  }
  DosResult close(DosHandle handle) override { return inner_.close(handle); }
  void discard(DosHandle handle) override { inner_.discard(handle); }
  DosResult sync_name(std::string_view full_name) override { return inner_.sync_name(full_name); }
  DosResult copy_range(DosHandle source, DosHandle dest, std::uint64_t max, std::uint64_t& count) override {
    return inner_.copy_range(source, dest, max, count);
  }
  std::string host_path(std::string_view full_name) const override { return inner_.host_path(full_name); }

 protected:
  DosDisk& inner_;  // the disk behind this one
};
