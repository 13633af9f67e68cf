#pragma once
// A DosDisk in front of another that fails the n-th call of a chosen service
// with a chosen error, and counts the calls of every service.

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/dos_disk.h"

namespace files_test {

enum class DiskService : std::size_t {
  open_read, create, read, write, get_time, set_time, close, discard, count_
};

class FaultyDisk final : public DosDisk {
 public:
  explicit FaultyDisk(DosDisk& inner) : inner_(inner) {}

  // The nth call (from 1) of service fails with error. A write failing with
  // DosError::none is a short write: half the bytes (rounded down) go through;
  // for any other service DosError::none is no fault at all. A failing close
  // drops the file, as a disk that could not finish it does.
  void fail(DiskService service, int nth, DosError error) { faults_.push_back({service, nth, error}); }
  int calls(DiskService service) const { return calls_[static_cast<std::size_t>(service)]; }
  // Runs before every call with the service and its count so far (from 1):
  // a test moves its clock or notes a signal there.
  std::function<void(DiskService, int)> before_call;
  // Handles opened or created and not yet closed or discarded.
  int open_handles() const { return open_handles_; }

  char current_drive() const override { return inner_.current_drive(); }
  std::optional<std::string> current_directory(char drive) const override {
    return inner_.current_directory(drive);
  }
  DosError open_read(std::string_view full_name, DosHandle& handle) override {
    if (const auto f = fault(DiskService::open_read)) return *f;
    const DosError e = inner_.open_read(full_name, handle);
    if (e == DosError::none) ++open_handles_;
    return e;
  }
  DosError create(std::string_view full_name, DosHandle& handle) override {
    if (const auto f = fault(DiskService::create)) return *f;
    const DosError e = inner_.create(full_name, handle);
    if (e == DosError::none) ++open_handles_;
    return e;
  }
  DosError read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) override {
    count = 0;
    if (const auto f = fault(DiskService::read)) return *f;
    return inner_.read(handle, buffer, count);
  }
  DosError write(DosHandle handle, std::span<const std::uint8_t> bytes,
                 std::size_t& count) override {
    count = 0;
    if (const auto f = fault(DiskService::write)) {
      if (*f != DosError::none) return *f;
      return inner_.write(handle, bytes.first(bytes.size() / 2), count);
    }
    return inner_.write(handle, bytes, count);
  }
  DosError get_time(DosHandle handle, DosFileTime& time) override {
    if (const auto f = fault(DiskService::get_time)) return *f;
    return inner_.get_time(handle, time);
  }
  DosError get_size(DosHandle handle, std::uint64_t& size) override { return inner_.get_size(handle, size); }
  DosError set_time(DosHandle handle, const DosFileTime& time) override {
    if (const auto f = fault(DiskService::set_time)) return *f;
    return inner_.set_time(handle, time);
  }
  DosError close(DosHandle handle) override {
    --open_handles_;
    if (const auto f = fault(DiskService::close)) {
      inner_.discard(handle);
      return *f;
    }
    return inner_.close(handle);
  }
  void discard(DosHandle handle) override {
    --open_handles_;
    fault(DiskService::discard);
    inner_.discard(handle);
  }

 private:
  struct Fault {
    DiskService service;
    int nth;
    DosError error;
  };
  std::optional<DosError> fault(DiskService service) {
    const int n = ++calls_[static_cast<std::size_t>(service)];
    if (before_call) before_call(service, n);
    for (const Fault& f : faults_) {
      if (f.service != service || f.nth != n) continue;
      if (f.error == DosError::none && service != DiskService::write) continue;
      return f.error;
    }
    return std::nullopt;
  }

  DosDisk& inner_;
  std::vector<Fault> faults_;
  std::array<int, static_cast<std::size_t>(DiskService::count_)> calls_{};
  int open_handles_ = 0;
};

}  // namespace files_test
