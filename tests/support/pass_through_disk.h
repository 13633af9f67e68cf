#pragma once
// A disk in front of another that passes every call on: the base of the
// tests' watching, failing and slow disks, which override only what they change.

#include "platform/dos_disk.h"

namespace test_support {

class PassThroughDisk : public DosDisk {
 public:
  explicit PassThroughDisk(DosDisk& inner) : inner_(inner) {}

  char current_drive() const override { return inner_.current_drive(); }
  std::optional<std::string> current_directory(char d) const override { return inner_.current_directory(d); }
  DosError open_read(std::string_view n, DosHandle& h) override { return inner_.open_read(n, h); }
  DosError create(std::string_view n, DosHandle& h) override { return inner_.create(n, h); }
  DosError read(DosHandle h, std::span<std::uint8_t> b, std::size_t& c) override { return inner_.read(h, b, c); }
  DosError write(DosHandle h, std::span<const std::uint8_t> b, std::size_t& c) override {
    return inner_.write(h, b, c);
  }
  DosError get_time(DosHandle h, DosFileTime& t) override { return inner_.get_time(h, t); }
  DosError get_size(DosHandle h, std::uint64_t& n) override { return inner_.get_size(h, n); }
  DosError set_time(DosHandle h, const DosFileTime& t) override { return inner_.set_time(h, t); }
  DosError close(DosHandle h) override { return inner_.close(h); }
  void discard(DosHandle h) override { inner_.discard(h); }

 protected:
  DosDisk& inner_;
};

}  // namespace test_support
