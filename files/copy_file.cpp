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
// Bytes a disk moves by itself per call: large enough that a clone or an
// in-kernel copy costs few calls, small enough that the progress advances
// and an ending signal stops the copy between pieces.
constexpr std::uint64_t kPieceSize = std::uint64_t{32} << 20;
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

// A copy's two names as given and as completed, each completed once.
struct CopyNames {
  std::string_view source;
  std::string_view dest;
  std::optional<Text> source_full;
  std::optional<Text> dest_full;
};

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

// The bytes through read and write, a block at a time, from where the
// source stands to its end. A short write is a full disk.
DosResult copy_blocks(DosDisk& disk, DosHandle source, DosHandle dest, std::uint64_t& copied,
                      CopyProgress* progress) {
  std::array<std::uint8_t, kBlockSize> block{};
  for (;;) {
    std::size_t got = 0;
    if (DosResult r = disk.read(source, block, got); !r.ok()) return r;
    if (got == 0) return DosError::none;
    std::size_t written = 0;
    DosResult r = disk.write(dest, std::span<const std::uint8_t>(block.data(), got), written);
    copied += written;
    if (!r.ok()) return r;
    if (written < got) return DosError::disk_full;
    if (progress != nullptr) progress->advance(copied);
    // A block shorter than the buffer is the last one: no read for the end.
    if (got < kBlockSize) return DosError::none;
  }
}

// The bytes from source to dest: moved by the disk itself in pieces where
// it can (a clone, an in-kernel copy), through read and write where it
// cannot, from wherever it stopped being able to.
DosResult move_bytes(DosDisk& disk, DosHandle source, DosHandle dest, std::uint64_t& copied,
                     CopyProgress* progress) {
  for (;;) {
    std::uint64_t moved = 0;
    DosResult r = disk.copy_range(source, dest, kPieceSize, moved);
    copied += moved;
    if (r.error == DosError::invalid_function) break;
    if (!r.ok()) return r;
    if (moved == 0) return DosError::none;
    if (progress != nullptr) progress->advance(copied);
  }
  return copy_blocks(disk, source, dest, copied, progress);
}

// What the source was when its copy began, to tell whether it stood still.
struct SourceFacts {
  DosFileTime time;
  std::optional<std::uint64_t> size;  // nothing where the disk cannot tell
};

// Why the bytes copied are not the source's: it changed size or time while
// it was read, or gave another count of bytes than its size; empty when it
// stood still. A refused call is the copy's failure, in e. The words do not
// depend on how the bytes went, so that the log reads the same either way.
std::string source_change(DosDisk& disk, DosHandle source, const SourceFacts& start,
                          std::uint64_t copied, DosError& e) {
  std::uint64_t size = 0;
  if (start.size && (copied != *start.size ||
                     (disk.get_size(source, size) == DosError::none && size != *start.size))) {
    return "the source changed size while it was copied (" + std::to_string(*start.size) +
           " bytes at the start)";
  }
  DosFileTime time;
  if (e = disk.get_time(source, time); e != DosError::none) return {};
  if (time != start.time) return "the source's date and time changed while it was copied";
  return {};
}

std::int16_t copy_file(const CopyNames& names, DosDisk& disk, std::uint64_t& copied,
                       CopyProgress* progress, std::string& why) {
  // A refused name is a failed open: DOS answers it with "path not found".
  if (!names.source_full) return static_cast<std::int16_t>(DosError::path_not_found);
  OpenPair files{disk, std::nullopt, std::nullopt};
  DosHandle handle = -1;
  if (const DosError e = disk.open_read(*names.source_full, handle); e != DosError::none) {
    raise_if_disk_fault(e);
    return static_cast<std::int16_t>(e);
  }
  files.source = handle;
  SourceFacts start;
  if (const DosError e = disk.get_time(handle, start.time); e != DosError::none) {
    return files.fail(e);
  }
  // A size the disk cannot tell shows no progress and is not checked.
  if (std::uint64_t size = 0; disk.get_size(handle, size) == DosError::none) {
    start.size = size;
    if (progress != nullptr) progress->set_total(size);
  }

  if (!names.dest_full) return files.fail(DosError::path_not_found);
  if (const DosError e = disk.create(*names.dest_full, handle); e != DosError::none) {
    return files.fail(e);
  }
  files.dest = handle;

  if (const DosError e = move_bytes(disk, *files.source, *files.dest, copied, progress);
      e != DosError::none) {
    return files.fail(e);
  }
  // A source that changed under the copy gave bytes that match neither its
  // old nor its new contents: the target keeps what it held.
  DosError check = DosError::none;
  why = source_change(disk, *files.source, start, copied, check);
  if (check != DosError::none) return files.fail(check);
  if (!why.empty()) return files.fail(DosError::none);

  const DosError source_closed = disk.close(*files.source);
  files.source.reset();
  if (source_closed != DosError::none) return files.fail(source_closed);
  if (const DosError e = disk.set_time(*files.dest, start.time); e != DosError::none) {
    return files.fail(e);
  }
  // The close is where the bytes reach the disk and take their name, and
  // the name must be on the disk too: a copy that did not get there is no copy.
  const DosError dest_closed = disk.close(*files.dest);
  files.dest.reset();
  const DosError named = dest_closed == DosError::none ? disk.sync_name(*names.dest_full).error : dest_closed;
  if (named != DosError::none) {
    raise_if_disk_fault(named);
    return kCopyFailed;
  }
  return 0;
}

// A copy's name for the log: complete where the rules allow, else as given.
LogField copy_name_field(std::string key, std::string_view name, const std::optional<Text>& full) {
  if (full) return LogField{std::move(key), *full, LogText::dos_name};
  return LogField{std::move(key), Text(name.substr(0, name.find('\0'))), LogText::cp437};
}

}  // namespace

void CopyFile(std::string_view source, std::string_view dest, std::int16_t& result, Runtime& rt,
              CopyProgress* progress) {
  DosDisk& disk = rt.channels.disk;
  const std::int64_t start_ms = rt.clock.now_ms();
  const CopyNames names{source, dest, complete_copy_name(source, disk), complete_copy_name(dest, disk)};
  std::uint64_t copied = 0;
  std::string why;  // a failure the copy found itself, not a disk
  // Told whatever the end: a disk fault leaves its error on the copy's line too.
  auto log_copy = [&](std::string outcome, std::vector<LogField> more) {
    std::vector<LogField> fields{
        copy_name_field("source", names.source, names.source_full),
        copy_name_field("dest", names.dest, names.dest_full),
        number_field("bytes", static_cast<std::int64_t>(copied)),
        LogField{"result", std::move(outcome), LogText::host},
    };
    for (LogField& f : more) fields.push_back(std::move(f));
    fields.push_back(number_field("ms", rt.clock.now_ms() - start_ms));
    rt.log.record("copy", fields);
  };
  // A disk's fault stops the copy: its place names both files.
  const auto shown_name = [](std::string_view name, const std::optional<Text>& full) {
    return full ? *full : Text(name.substr(0, name.find('\0')));
  };
  try {
    try {
      result = copy_file(names, disk, copied, progress, why);
    } catch (RunTimeError& error) {
      if (error.place.empty()) {
        error.place = "copying " + shown_name(names.source, names.source_full) + " to " +
                      shown_name(names.dest, names.dest_full);
      }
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
  std::vector<LogField> more{number_field("code", result)};
  if (!why.empty()) more.push_back(LogField{"reason", why, LogText::host});
  log_copy(result == 0 ? "copied" : "failed", std::move(more));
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
