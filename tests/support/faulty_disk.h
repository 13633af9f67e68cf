#pragma once
// A DosDisk in front of another that fails the n-th call of a chosen service
// with a chosen error, and counts the calls of every service.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/forwarding_disk.h"

namespace files_test {

enum class DiskService : std::size_t {
  open_read, create, read, write, get_time, set_time, close, discard, sync_name, copy_range, count_
};

class FaultyDisk final : public ForwardingDisk {
 public:
  explicit FaultyDisk(DosDisk& inner) : ForwardingDisk(inner) {}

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
  // Until this is called, copy_range is refused as "not done here", so that
  // every byte of a copy passes the read and write faults; after it, the
  // call is passed on (and may be failed like the others), each moving at
  // most most bytes, so that a small file takes several pieces.
  void pass_copy_range(std::uint64_t most = UINT64_MAX) {
    pass_copy_range_ = true;
    piece_limit_ = most;
  }

  DosResult open_read(std::string_view full_name, DosHandle& handle) override {
    if (const auto f = fault(DiskService::open_read)) return *f;
    DosResult e = inner_.open_read(full_name, handle);
    if (e.ok()) ++open_handles_;
    return e;
  }
  DosResult create(std::string_view full_name, DosHandle& handle) override {
    if (const auto f = fault(DiskService::create)) return *f;
    DosResult e = inner_.create(full_name, handle);
    if (e.ok()) ++open_handles_;
    return e;
  }
  DosResult read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) override {
    count = 0;
    if (const auto f = fault(DiskService::read)) return *f;
    return inner_.read(handle, buffer, count);
  }
  DosResult write(DosHandle handle, std::span<const std::uint8_t> bytes,
                  std::size_t& count) override {
    count = 0;
    if (const auto f = fault(DiskService::write)) {
      if (*f != DosError::none) return *f;
      return inner_.write(handle, bytes.first(bytes.size() / 2), count);
    }
    return inner_.write(handle, bytes, count);
  }
  DosResult get_time(DosHandle handle, DosFileTime& time) override {
    if (const auto f = fault(DiskService::get_time)) return *f;
    return inner_.get_time(handle, time);
  }
  DosResult set_time(DosHandle handle, const DosFileTime& time) override {
    if (const auto f = fault(DiskService::set_time)) return *f;
    return inner_.set_time(handle, time);
  }
  DosResult close(DosHandle handle) override {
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
  DosResult sync_name(std::string_view full_name) override {
    if (const auto f = fault(DiskService::sync_name)) return *f;
    return inner_.sync_name(full_name);
  }
  DosResult copy_range(DosHandle source, DosHandle dest, std::uint64_t max, std::uint64_t& count) override {
    count = 0;
    if (const auto f = fault(DiskService::copy_range)) return *f;
    if (!pass_copy_range_) return DosError::invalid_function;
    return inner_.copy_range(source, dest, std::min(max, piece_limit_), count);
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

  std::vector<Fault> faults_;
  std::array<int, static_cast<std::size_t>(DiskService::count_)> calls_{};
  int open_handles_ = 0;
  bool pass_copy_range_ = false;
  std::uint64_t piece_limit_ = UINT64_MAX;
};

}  // namespace files_test
