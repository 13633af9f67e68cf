#pragma once
// A DosDisk in front of another that logs every file opened and closed, with
// its mode and the bytes it carried, and every call the disk refused.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/dos_disk.h"
#include "platform/event_log.h"

class LoggingDisk final : public DosDisk {
 public:
  LoggingDisk(DosDisk& inner, EventLog& log) : inner_(inner), log_(log) {}

  char current_drive() const override { return inner_.current_drive(); }
  std::optional<std::string> current_directory(char drive) const override {
    return inner_.current_directory(drive);
  }
  DosError open_read(std::string_view full_name, DosHandle& handle) override;
  DosError create(std::string_view full_name, DosHandle& handle) override;
  DosError read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) override;
  DosError write(DosHandle handle, std::span<const std::uint8_t> bytes,
                 std::size_t& count) override;
  DosError get_time(DosHandle handle, DosFileTime& time) override;
  DosError get_size(DosHandle handle, std::uint64_t& size) override { return inner_.get_size(handle, size); }
  DosError set_time(DosHandle handle, const DosFileTime& time) override;
  DosError close(DosHandle handle) override;
  void discard(DosHandle handle) override;

  // Where the host's own words for the last refused call come from (a full
  // disk, a folder that takes no new entry); logged as reason= beside the
  // DOS error. Empty words are left out.
  void set_failure_reasons(std::function<std::string()> reasons) { reasons_ = std::move(reasons); }

 private:
  struct OpenFile {
    std::string name;         // the complete DOS name
    bool output = false;      // opened by create
    std::uint64_t bytes = 0;  // read or written so far
  };
  DosError opened(std::string_view full_name, bool output, DosError e, DosHandle handle);
  // A refused call on an open file: its name and the error.
  void refused(std::string_view call, DosHandle handle, DosError e);
  // The error of a refused call, and the host's reason where it gave one.
  void add_error(std::vector<LogField>& fields, DosError e) const;

  DosDisk& inner_;
  EventLog& log_;
  std::map<DosHandle, OpenFile> files_;
  std::function<std::string()> reasons_;
};

// The name of a DOS error as the log writes it ("file_not_found").
std::string dos_error_name(DosError e);
