// The disk that logs its files: opens, closes, and every refused call.

#include "host/log/logging_disk.h"

#include <array>
#include <utility>

namespace {

// Passes each call to the inner disk first, then logs what is worth a line and hands the inner
// result back unchanged. The map files_ carries a file's name, mode and byte count from its open
// to its end: opened adds the entry, count_bytes raises its total, refused takes the name from it,
// and close or discard logs and removes it. A handle without an entry is still passed on.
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
  // A code without a row, such as invalid_function, is logged by its number, so the error is never
  // lost.
  return "error_" + std::to_string(static_cast<int>(e));
}

namespace {

// The error of a refused call, and the host's reason where it gave one.
void add_error(std::vector<LogField>& fields, const DosResult& result) {
  // Both are host text: the name is plain ASCII and the reason comes from the host, so neither
  // goes through the CP437 conversion.
  fields.push_back(LogField{"error", dos_error_name(result.error), LogText::host});
  if (!result.reason.empty()) fields.push_back(LogField{"reason", result.reason, LogText::host});
}

}  // namespace

// The shared second half of open_read and create. The handle is used only when the open succeeded;
// a refused open leaves a line but no entry.
DosResult LoggingDisk::opened(std::string_view full_name, bool output, DosResult result,
                              DosHandle handle) {
  std::vector<LogField> fields{
      LogField{"name", std::string(full_name), LogText::dos_name},
      LogField{"mode", mode_name(output), LogText::host},
  };
  if (!result.ok()) {
    add_error(fields, result);
  } else {
    // Assignment replaces an entry left under the same handle, so the byte count starts again at
    // 0.
    files_[handle] = OpenFile{std::string(full_name), output, 0};
  }
  log_.record("open", fields);
  return result;
}

void LoggingDisk::refused(std::string_view call, DosHandle handle, const DosResult& result) {
  const auto it = files_.find(handle);
  // An unknown handle gets an empty name, so the refusal is logged all the same.
  std::vector<LogField> fields{
      LogField{"name", it == files_.end() ? "" : it->second.name, LogText::dos_name}};
  add_error(fields, result);
  log_.record(call, fields);
}

void LoggingDisk::count_bytes(DosHandle handle, std::uint64_t count) {
  if (const auto it = files_.find(handle); it != files_.end()) it->second.bytes += count;
}

DosResult LoggingDisk::open_read(std::string_view full_name, DosHandle& handle) {
  // A statement of its own: the handle is passed by value below, and inside one call it could be
  // copied before the inner disk had set it.
  DosResult r = inner_.open_read(full_name, handle);
  return opened(full_name, false, std::move(r), handle);
}

DosResult LoggingDisk::create(std::string_view full_name, DosHandle& handle) {
  DosResult r = inner_.create(full_name, handle);
  return opened(full_name, true, std::move(r), handle);
}

DosResult LoggingDisk::read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) {
  DosResult r = inner_.read(handle, buffer, count);
  // Counted before the result is checked, so bytes moved by a call that then failed are in the
  // total. The inner disk must therefore set count on failure too.
  count_bytes(handle, count);
  if (!r.ok()) refused("read", handle, r);
  return r;
}

DosResult LoggingDisk::write(DosHandle handle, std::span<const std::uint8_t> bytes,
                             std::size_t& count) {
  DosResult r = inner_.write(handle, bytes, count);
  count_bytes(handle, count);
  // A short write with no error is the disk running full.
  if (!r.ok()) {
    refused("write", handle, r);
  } else if (count < bytes.size()) {
    // Only the log gets disk_full. The caller receives r without an error and has to compare count
    // itself: 200 of 512 bytes written adds 200 to the total and logs a refusal.
    refused("write", handle, DosResult(DosError::disk_full, r.reason));
  }
  return r;
}

DosResult LoggingDisk::copy_range(DosHandle source, DosHandle dest, std::uint64_t max,
                                  std::uint64_t& count) {
  DosResult r = inner_.copy_range(source, dest, max, count);
  count_bytes(source, count);
  count_bytes(dest, count);
  // A count below max is not taken for a full disk as in write, since max is only an upper limit.
  if (!r.ok() && r.error != DosError::invalid_function) refused("write", dest, r);
  return r;
}

DosResult LoggingDisk::get_time(DosHandle handle, DosFileTime& time) {
  DosResult r = inner_.get_time(handle, time);
  // The name comes from the entry made at the open, as the call itself has only a handle.
  if (!r.ok()) refused("get_time", handle, r);
  return r;
}

DosResult LoggingDisk::set_time(DosHandle handle, const DosFileTime& time) {
  DosResult r = inner_.set_time(handle, time);
  if (!r.ok()) refused("set_time", handle, r);
  return r;
}

DosResult LoggingDisk::close(DosHandle handle) {
  // Closed before the line is built, so that the line can tell how the close ended.
  DosResult e = inner_.close(handle);
  const auto it = files_.find(handle);
  // No entry means no name or mode to log: the result goes back without a line, even when it is an
  // error.
  if (it == files_.end()) return e;
  std::vector<LogField> fields{
      LogField{"name", it->second.name, LogText::dos_name},
      LogField{"mode", mode_name(it->second.output), LogText::host},
      number_field("bytes", static_cast<std::int64_t>(it->second.bytes)),
  };
  // An output file that fails to close never took its name: the target
  // keeps what it held.
  if (!e.ok()) add_error(fields, e);
  log_.record("close", fields);
  // Removed after a failed close too, so a later discard of this handle reaches the inner disk but
  // adds no second line.
  files_.erase(it);
  return e;
}

DosResult LoggingDisk::sync_name(std::string_view full_name) {
  DosResult r = inner_.sync_name(full_name);
  if (!r.ok()) {
    // Built here and not by refused, which finds names by handle: this call has none, and a close
    // has already removed the entry.
    std::vector<LogField> fields{LogField{"name", std::string(full_name), LogText::dos_name}};
    add_error(fields, r);
    log_.record("sync_name", fields);
  }
  return r;
}

// There is no result to log. A file opened for reading loses nothing by this, so its line says
// close; only a created one says discard.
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
