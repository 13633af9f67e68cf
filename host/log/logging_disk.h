#pragma once
// A DosDisk in front of another that logs every file opened and closed, with
// its mode and the bytes it carried, and every call the disk refused with
// the host's reason that came back with it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/event_log.h"
#include "platform/forwarding_disk.h"

class LoggingDisk final : public ForwardingDisk {
 public:
  LoggingDisk(DosDisk& inner, EventLog& log) : ForwardingDisk(inner), log_(log) {}

  DosResult open_read(std::string_view full_name, DosHandle& handle) override;
  DosResult create(std::string_view full_name, DosHandle& handle) override;
  DosResult read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) override;
  DosResult write(DosHandle handle, std::span<const std::uint8_t> bytes,
                  std::size_t& count) override;
  DosResult get_time(DosHandle handle, DosFileTime& time) override;
  DosResult set_time(DosHandle handle, const DosFileTime& time) override;
  DosResult close(DosHandle handle) override;
  void discard(DosHandle handle) override;
  // Only a refusal is logged: the name took its place at the close already.
  DosResult sync_name(std::string_view full_name) override;
  // The bytes moved count for both files; a refusal is logged as a write to
  // the destination, as the read and write loop's would be, except "not
  // done here" (the copy then takes that loop, whose calls are logged).
  DosResult copy_range(DosHandle source, DosHandle dest, std::uint64_t max, std::uint64_t& count) override;

 private:
  struct OpenFile {
    std::string name;         // the complete DOS name
    bool output = false;      // opened by create
    std::uint64_t bytes = 0;  // read or written so far
  };
  DosResult opened(std::string_view full_name, bool output, DosResult result, DosHandle handle);
  // A refused call on an open file: its name, the error and the reason.
  void refused(std::string_view call, DosHandle handle, const DosResult& result);
  void count_bytes(DosHandle handle, std::uint64_t count);

  EventLog& log_;
  std::map<DosHandle, OpenFile> files_;
};

// The name of a DOS error as the log writes it ("file_not_found").
std::string dos_error_name(DosError e);
