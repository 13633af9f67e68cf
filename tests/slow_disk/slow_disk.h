#pragma once
// A disk in front of another whose every file call takes a set time, as a
// USB stick or a network share may: VEZOVODA_SLOW_DISK_MS milliseconds
// (default 20) before each open, create, read, write and close, and twice
// before each piece of a copy, which is a block at most. Built only
// into the end-to-end tests' own copy of the program.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/forwarding_disk.h"

class SlowDisk final : public ForwardingDisk {
 public:
  explicit SlowDisk(DosDisk& disk) : ForwardingDisk(disk) {
    if (const char* ms = std::getenv("VEZOVODA_SLOW_DISK_MS")) delay_ = std::chrono::milliseconds(std::atoi(ms));
  }

  DosResult open_read(std::string_view name, DosHandle& handle) override {
    wait();
    return ForwardingDisk::open_read(name, handle);
  }
  DosResult create(std::string_view name, DosHandle& handle) override {
    wait();
    return ForwardingDisk::create(name, handle);
  }
  DosResult read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) override {
    wait();
    return ForwardingDisk::read(handle, buffer, count);
  }
  DosResult write(DosHandle handle, std::span<const std::uint8_t> bytes, std::size_t& count) override {
    wait();
    return ForwardingDisk::write(handle, bytes, count);
  }
  // A piece moved inside the disk is a block at most, slowed as its read
  // and its write would be: a copy takes as long whichever way it goes.
  DosResult copy_range(DosHandle source, DosHandle dest, std::uint64_t max, std::uint64_t& count) override {
    wait();
    wait();
    return ForwardingDisk::copy_range(source, dest, std::min<std::uint64_t>(max, kPieceLimit), count);
  }
  DosResult close(DosHandle handle) override {
    wait();
    return ForwardingDisk::close(handle);
  }

 private:
  void wait() const { std::this_thread::sleep_for(delay_); }

  static constexpr std::uint64_t kPieceLimit = 4096;
  std::chrono::milliseconds delay_{20};
};
