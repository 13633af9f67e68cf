/*
 * Serves reads from a string through one position that opening resets and each read advances.
 * Handles are ignored, so a second open rewinds the reads of the first. Creating, writing and
 * range copying fail, while closing, flushing and setting the time succeed without effect, so the
 * contents stay as constructed.
 */
#pragma once
// A DosDisk holding one file, A:\IN.DAT, in memory: the fuzz targets read
// arbitrary bytes through the real channels without touching the host.

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/dos_disk.h"

namespace fuzz_support {

class MemoryFileDisk final : public DosDisk {
 public:
  explicit MemoryFileDisk(std::string contents) : contents_(std::move(contents)) {}

  char current_drive() const override { return 'A'; }
  std::optional<std::string> current_directory(char drive) const override {
    if (drive == 'A' || drive == 'C') return std::string(drive == 'A' ? "\\" : "\\GAMES\\VORLA");
    return std::nullopt;
  }
  DosResult open_read(std::string_view full_name, DosHandle& handle) override {
    // The match is exact, case included; a failed open leaves the position and the handle
    // untouched.
    if (full_name != "A:\\IN.DAT") return DosError::file_not_found;
    position_ = 0;
    handle = 5;
    return DosError::none;
  }
  DosResult create(std::string_view, DosHandle&) override { return DosError::write_protected; }
  DosResult read(DosHandle, std::span<std::uint8_t> buffer, std::size_t& count) override {
    // The position never passes the end, so the subtraction cannot wrap. Ten bytes read through a
    // four-byte buffer give counts 4, 4, 2, then 0, still with no error: a zero count marks the
    // end.
    count = std::min(buffer.size(), contents_.size() - position_);
    std::memcpy(buffer.data(), contents_.data() + position_, count);
    position_ += count;
    return DosError::none;
  }
  DosResult write(DosHandle, std::span<const std::uint8_t>, std::size_t& count) override {
    count = 0;
    return DosError::access_denied;
  }
  DosResult get_time(DosHandle, DosFileTime& time) override {
    time = {};
    return DosError::none;
  }
  DosResult get_size(DosHandle, std::uint64_t& size) override {
    size = contents_.size();
    return DosError::none;
  }
  DosResult set_time(DosHandle, const DosFileTime&) override { return DosError::none; }
  DosResult close(DosHandle) override { return DosError::none; }
  void discard(DosHandle) override {}
  DosResult sync_name(std::string_view) override { return DosError::none; }
  DosResult copy_range(DosHandle, DosHandle, std::uint64_t, std::uint64_t& count) override {
    // Zeroed so that a caller sees no bytes moved alongside the error.
    count = 0;
    return DosError::invalid_function;
  }
  std::string host_path(std::string_view) const override { return {}; }

 private:
  std::string contents_;
  std::size_t position_ = 0;
};

}  // namespace fuzz_support
