#pragma once
// A disk in front of another whose every file call takes a set time, as a
// USB stick or a network share may: VEZOVODA_SLOW_DISK_MS milliseconds
// (default 20) before each open, create, read, write and close. Built only
// into the end-to-end tests' own copy of the program.

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/dos_disk.h"

class SlowDisk final : public DosDisk {
 public:
  explicit SlowDisk(DosDisk& disk) : disk_(disk) {
    if (const char* ms = std::getenv("VEZOVODA_SLOW_DISK_MS")) delay_ = std::chrono::milliseconds(std::atoi(ms));
  }

  char current_drive() const override { return disk_.current_drive(); }
  std::optional<std::string> current_directory(char drive) const override {
    return disk_.current_directory(drive);
  }
  DosError open_read(std::string_view name, DosHandle& handle) override {
    wait();
    return disk_.open_read(name, handle);
  }
  DosError create(std::string_view name, DosHandle& handle) override {
    wait();
    return disk_.create(name, handle);
  }
  DosError read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) override {
    wait();
    return disk_.read(handle, buffer, count);
  }
  DosError write(DosHandle handle, std::span<const std::uint8_t> bytes, std::size_t& count) override {
    wait();
    return disk_.write(handle, bytes, count);
  }
  DosError get_time(DosHandle handle, DosFileTime& time) override { return disk_.get_time(handle, time); }
  DosError get_size(DosHandle handle, std::uint64_t& size) override { return disk_.get_size(handle, size); }
  DosError set_time(DosHandle handle, const DosFileTime& time) override { return disk_.set_time(handle, time); }
  DosError close(DosHandle handle) override {
    wait();
    return disk_.close(handle);
  }
  void discard(DosHandle handle) override { disk_.discard(handle); }

 private:
  void wait() const { std::this_thread::sleep_for(delay_); }

  DosDisk& disk_;
  std::chrono::milliseconds delay_{20};
};
