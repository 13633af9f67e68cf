// The block copy that keeps a file's date and time, and its report line.

#include "files/copy_file.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/ending_signal.h"
#include "runtime/console.h"
#include "runtime/disk_failure.h"
#include "runtime/dos_names.h"
#include "runtime/run_time_error.h"

namespace {

constexpr std::size_t kBlockSize = 4096;
constexpr std::int16_t kCopyFailed = -1;
constexpr int kReportColumn = 25;

// The name up to its first NUL, completed by the name rules; nothing when
// the rules refuse it (a relative name on a drive that does not exist
// included: DOS refuses that open like any other).
std::optional<Text> complete_copy_name(std::string_view name, const DosDisk& disk) {
  const std::size_t nul = name.find('\0');
  if (nul != std::string_view::npos) name = name.substr(0, nul);
  try {
    return complete_file_name(name, disk);
  } catch (const RunTimeError&) {
    return std::nullopt;
  }
}

// The files one copy has open; whatever is still open is closed, the
// destination first and without taking its name, before a return or a raise.
struct OpenPair {
  DosDisk& disk;
  std::optional<DosHandle> source;
  std::optional<DosHandle> dest;

  void close_both() {
    if (dest) disk.discard(*dest);
    if (source) disk.close(*source);
    dest.reset();
    source.reset();
  }
  // A failed call: a disk fault raises its run-time error, anything else is
  // the copy's failure.
  std::int16_t fail(DosError e) {
    close_both();
    raise_if_disk_fault(e);
    return kCopyFailed;
  }
  ~OpenPair() { close_both(); }
};

std::int16_t copy_blocks(std::string_view source_name, std::string_view dest_name,
                         DosDisk& disk, std::uint64_t& copied, CopyProgress* progress) {
  const std::optional<Text> source_full = complete_copy_name(source_name, disk);
  // A refused name is a failed open: DOS answers it with "path not found".
  if (!source_full) return static_cast<std::int16_t>(DosError::path_not_found);
  OpenPair files{disk, std::nullopt, std::nullopt};
  // The copy's own storage: one block, and the source's time for the copy.
  std::array<std::uint8_t, kBlockSize> copy_buffer;
  DosFileTime kept_time;
  DosHandle handle = -1;
  if (const DosError e = disk.open_read(*source_full, handle); e != DosError::none) {
    raise_if_disk_fault(e);
    return static_cast<std::int16_t>(e);
  }
  files.source = handle;
  if (const DosError e = disk.get_time(handle, kept_time); e != DosError::none) {
    return files.fail(e);
  }
  // Only for the progress: a size the disk cannot tell just shows none.
  if (std::uint64_t size = 0; progress != nullptr && disk.get_size(handle, size) == DosError::none) {
    progress->set_total(size);
  }

  const std::optional<Text> dest_full = complete_copy_name(dest_name, disk);
  if (!dest_full) return files.fail(DosError::path_not_found);
  if (const DosError e = disk.create(*dest_full, handle); e != DosError::none) {
    return files.fail(e);
  }
  files.dest = handle;

  for (;;) {
    std::size_t got = 0;
    if (const DosError e = disk.read(*files.source, copy_buffer, got); e != DosError::none) {
      return files.fail(e);
    }
    if (got == 0) break;
    std::size_t written = 0;
    const DosError e = disk.write(
        *files.dest, std::span<const std::uint8_t>(copy_buffer.data(), got), written);
    copied += written;
    if (e != DosError::none || written < got) return files.fail(e);
    if (progress != nullptr) progress->advance(copied);
    // A block shorter than the buffer is the last one: no read for the end.
    if (got < kBlockSize) break;
  }

  const DosError source_closed = disk.close(*files.source);
  files.source.reset();
  if (source_closed != DosError::none) return files.fail(source_closed);
  if (const DosError e = disk.set_time(*files.dest, kept_time); e != DosError::none) {
    return files.fail(e);
  }
  // The close is where the bytes reach the disk and take their name; a copy
  // that did not get there is no copy.
  const DosError dest_closed = disk.close(*files.dest);
  files.dest.reset();
  if (dest_closed != DosError::none) {
    raise_if_disk_fault(dest_closed);
    return kCopyFailed;
  }
  return 0;
}

// A copy's name for the log: complete where the rules allow, else as given.
LogField copy_name_field(std::string key, std::string_view name, const DosDisk& disk) {
  const std::optional<Text> full = complete_copy_name(name, disk);
  if (full) return LogField{std::move(key), *full, LogText::dos_name};
  return LogField{std::move(key), Text(name.substr(0, name.find('\0'))), LogText::cp437};
}

}  // namespace

void CopyFile(std::string_view source, std::string_view dest, std::int16_t& result, Runtime& rt,
              CopyProgress* progress) {
  DosDisk& disk = rt.channels.disk;
  const std::int64_t start_ms = rt.clock.now_ms();
  std::uint64_t copied = 0;
  // Told whatever the end: a disk fault leaves its error on the copy's line too.
  auto log_copy = [&](std::string outcome, std::vector<LogField> more) {
    std::vector<LogField> fields{
        copy_name_field("source", source, disk),
        copy_name_field("dest", dest, disk),
        number_field("bytes", static_cast<std::int64_t>(copied)),
        LogField{"result", std::move(outcome), LogText::host},
    };
    for (LogField& f : more) fields.push_back(std::move(f));
    fields.push_back(number_field("ms", rt.clock.now_ms() - start_ms));
    rt.log.record("copy", fields);
  };
  // A disk's fault stops the copy: its place names both files.
  const auto shown_name = [&](std::string_view name) {
    const std::optional<Text> full = complete_copy_name(name, disk);
    return full ? *full : Text(name.substr(0, name.find('\0')));
  };
  try {
    try {
      result = copy_blocks(source, dest, disk, copied, progress);
    } catch (RunTimeError& error) {
      if (error.place.empty()) error.place = "copying " + shown_name(source) + " to " + shown_name(dest);
      throw;
    }
  } catch (const RunTimeError& error) {
    log_copy("stopped", {number_field("error", error.number)});
    throw;
  } catch (const EndingSignal& signal) {
    // Its output is dropped on the way out: the destination keeps what it held.
    log_copy("stopped", {number_field("signal", signal.number)});
    throw;
  }
  log_copy(result == 0 ? "copied" : "failed", {number_field("code", result)});
}

void copy_and_report(const Text& source, const Text& dest, std::int16_t& result, Runtime& rt) {
  {
    CopyProgress progress(rt.console, rt.clock, source, rt.console.state.row, kReportColumn);
    CopyFile(source, dest, result, rt, &progress);
  }  // the progress is gone before the report line takes its place
  set_cursor(rt.console, std::nullopt, kReportColumn);
  print_text(rt.console, source, LineEnd::no);
  print_text(rt.console, result == 0 ? " copied correctly." : " failed to copy correctly",
             LineEnd::yes);
  // The line reaches the screen as its copy ends, also the last one, which
  // what comes next (the frame) replaces before any further file call.
  show_pending(rt.console);
}
