#pragma once
// A disk in front of another whose every file call takes a set time, as a
// USB stick or a network share may: VEZOVODA_SLOW_DISK_MS milliseconds
// (default 20) before each open, create, read, write and close. Built only
// into the end-to-end tests' own copy of the program.

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/pass_through_disk.h"

class SlowDisk final : public test_support::PassThroughDisk {
 public:
  explicit SlowDisk(DosDisk& disk) : PassThroughDisk(disk) {
    if (const char* ms = std::getenv("VEZOVODA_SLOW_DISK_MS")) delay_ = std::chrono::milliseconds(std::atoi(ms));
  }

  DosError open_read(std::string_view name, DosHandle& handle) override {
    wait();
    return PassThroughDisk::open_read(name, handle);
  }
  DosError create(std::string_view name, DosHandle& handle) override {
    wait();
    return PassThroughDisk::create(name, handle);
  }
  DosError read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) override {
    wait();
    return PassThroughDisk::read(handle, buffer, count);
  }
  DosError write(DosHandle handle, std::span<const std::uint8_t> bytes, std::size_t& count) override {
    wait();
    return PassThroughDisk::write(handle, bytes, count);
  }
  DosError close(DosHandle handle) override {
    wait();
    return PassThroughDisk::close(handle);
  }

 private:
  void wait() const { std::this_thread::sleep_for(delay_); }

  std::chrono::milliseconds delay_{20};
};
