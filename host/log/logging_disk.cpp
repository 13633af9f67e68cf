// The disk that logs its files: opens, closes, and every refused call.

#include "host/log/logging_disk.h"

#include <array>

namespace {

struct ErrorName {
  DosError error;
  std::string_view name;
};

constexpr std::array kErrorNames{
    ErrorName{DosError::none, "none"},
    ErrorName{DosError::file_not_found, "file_not_found"},
    ErrorName{DosError::path_not_found, "path_not_found"},
    ErrorName{DosError::too_many_open_files, "too_many_open_files"},
    ErrorName{DosError::access_denied, "access_denied"},
    ErrorName{DosError::invalid_handle, "invalid_handle"},
    ErrorName{DosError::invalid_drive, "invalid_drive"},
    ErrorName{DosError::write_protected, "write_protected"},
    ErrorName{DosError::drive_not_ready, "drive_not_ready"},
    ErrorName{DosError::media_error, "media_error"},
    ErrorName{DosError::general_failure, "general_failure"},
    ErrorName{DosError::sharing_violation, "sharing_violation"},
    ErrorName{DosError::lock_violation, "lock_violation"},
    ErrorName{DosError::disk_full, "disk_full"},
    ErrorName{DosError::directory_full, "directory_full"},
};

const char* mode_name(bool output) { return output ? "output" : "input"; }

}  // namespace

std::string dos_error_name(DosError e) {
  for (const ErrorName& row : kErrorNames) {
    if (row.error == e) return std::string(row.name);
  }
  return "error_" + std::to_string(static_cast<int>(e));
}

void LoggingDisk::add_error(std::vector<LogField>& fields, DosError e) const {
  fields.push_back(LogField{"error", dos_error_name(e), LogText::host});
  if (!reasons_) return;
  if (std::string reason = reasons_(); !reason.empty()) {
    fields.push_back(LogField{"reason", std::move(reason), LogText::host});
  }
}

DosError LoggingDisk::opened(std::string_view full_name, bool output, DosError e,
                             DosHandle handle) {
  std::vector<LogField> fields{
      LogField{"name", std::string(full_name), LogText::dos_name},
      LogField{"mode", mode_name(output), LogText::host},
  };
  if (e != DosError::none) {
    add_error(fields, e);
  } else {
    files_[handle] = OpenFile{std::string(full_name), output, 0};
  }
  log_.record("open", fields);
  return e;
}

void LoggingDisk::refused(std::string_view call, DosHandle handle, DosError e) {
  const auto it = files_.find(handle);
  std::vector<LogField> fields{
      LogField{"name", it == files_.end() ? "" : it->second.name, LogText::dos_name}};
  add_error(fields, e);
  log_.record(call, fields);
}

DosError LoggingDisk::open_read(std::string_view full_name, DosHandle& handle) {
  const DosError e = inner_.open_read(full_name, handle);
  return opened(full_name, false, e, handle);
}

DosError LoggingDisk::create(std::string_view full_name, DosHandle& handle) {
  const DosError e = inner_.create(full_name, handle);
  return opened(full_name, true, e, handle);
}

DosError LoggingDisk::read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) {
  const DosError e = inner_.read(handle, buffer, count);
  if (const auto it = files_.find(handle); it != files_.end()) it->second.bytes += count;
  if (e != DosError::none) refused("read", handle, e);
  return e;
}

DosError LoggingDisk::write(DosHandle handle, std::span<const std::uint8_t> bytes,
                            std::size_t& count) {
  const DosError e = inner_.write(handle, bytes, count);
  if (const auto it = files_.find(handle); it != files_.end()) it->second.bytes += count;
  // A short write with no error is the disk running full.
  if (e != DosError::none || count < bytes.size()) {
    refused("write", handle, e == DosError::none ? DosError::disk_full : e);
  }
  return e;
}

DosError LoggingDisk::get_time(DosHandle handle, DosFileTime& time) {
  const DosError e = inner_.get_time(handle, time);
  if (e != DosError::none) refused("get_time", handle, e);
  return e;
}

DosError LoggingDisk::set_time(DosHandle handle, const DosFileTime& time) {
  const DosError e = inner_.set_time(handle, time);
  if (e != DosError::none) refused("set_time", handle, e);
  return e;
}

DosError LoggingDisk::close(DosHandle handle) {
  const DosError e = inner_.close(handle);
  const auto it = files_.find(handle);
  if (it == files_.end()) return e;
  std::vector<LogField> fields{
      LogField{"name", it->second.name, LogText::dos_name},
      LogField{"mode", mode_name(it->second.output), LogText::host},
      number_field("bytes", static_cast<std::int64_t>(it->second.bytes)),
  };
  // An output file that fails to close never took its name: the target
  // keeps what it held.
  if (e != DosError::none) add_error(fields, e);
  log_.record("close", fields);
  files_.erase(it);
  return e;
}

void LoggingDisk::discard(DosHandle handle) {
  inner_.discard(handle);
  const auto it = files_.find(handle);
  if (it == files_.end()) return;
  // A created file dropped: the target keeps what it held.
  log_.record(it->second.output ? "discard" : "close",
              {
                  LogField{"name", it->second.name, LogText::dos_name},
                  LogField{"mode", mode_name(it->second.output), LogText::host},
                  number_field("bytes", static_cast<std::int64_t>(it->second.bytes)),
              });
  files_.erase(it);
}
