// The numbered sequential file channels and their 512-byte buffers.

#include "runtime/channels.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/disk_failure.h"
#include "runtime/dos_names.h"
#include "runtime/run_time_error.h"

namespace {

constexpr int kBadFileNameOrNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kFileAlreadyOpen = 55;
constexpr int kDeviceIoError = 57;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kTooManyFiles = 67;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;
constexpr std::uint8_t kEndMark = 26;  // Ctrl+Z ends a text file

struct OpenErrorRow {
  DosError dos;
  int error;
};

// A refused open, for each mode; what the table does not name gives the
// mode's catch-all (53 for input, 67 for output).
constexpr std::array kInputOpenErrors{
    OpenErrorRow{DosError::invalid_drive, kDeviceUnavailable},
    OpenErrorRow{DosError::path_not_found, kPathNotFound},
    OpenErrorRow{DosError::access_denied, kPathFileAccessError},
    OpenErrorRow{DosError::sharing_violation, kPermissionDenied},
    OpenErrorRow{DosError::lock_violation, kPermissionDenied},
};
constexpr std::array kOutputOpenErrors{
    OpenErrorRow{DosError::invalid_drive, kDeviceUnavailable},
    OpenErrorRow{DosError::path_not_found, kPathNotFound},
    OpenErrorRow{DosError::directory_full, kTooManyFiles},
    OpenErrorRow{DosError::access_denied, kPathFileAccessError},
    OpenErrorRow{DosError::sharing_violation, kPermissionDenied},
    OpenErrorRow{DosError::lock_violation, kPermissionDenied},
};

// A refused close: the file could not take its name. Anything else is
// taken as the disk's end.
constexpr std::array kCloseErrors{
    OpenErrorRow{DosError::path_not_found, kPathNotFound},
    OpenErrorRow{DosError::file_not_found, kPathNotFound},
    OpenErrorRow{DosError::access_denied, kPathFileAccessError},
    OpenErrorRow{DosError::sharing_violation, kPermissionDenied},
    OpenErrorRow{DosError::lock_violation, kPermissionDenied},
};

template <std::size_t N>
int refusal_error(const std::array<OpenErrorRow, N>& table, DosError e, int otherwise) {
  for (const OpenErrorRow& row : table) {
    if (row.dos == e) return row.error;
  }
  return otherwise;
}

// A failed read or write that is no fault of the disk.
[[noreturn]] void raise_transfer_error(DosError e, int otherwise) {
  raise_if_disk_fault(e);
  raise_error(e == DosError::disk_full ? kDiskFull : otherwise);
}

bool valid_number(int channel) { return channel >= 1 && channel <= 255; }

// The channel, open; 52 for a number out of range or a closed channel.
FileChannel& open_channel(ChannelTable& table, int channel) {
  if (!valid_number(channel)) raise_error(kBadFileNameOrNumber);
  FileChannel& ch = table.channels[static_cast<std::size_t>(channel)];
  if (!ch.open) raise_error(kBadFileNameOrNumber);
  return ch;
}

// The next block into the buffer; false at the physical end. The buffer and
// position stay as they were at the end, so unread_byte still works.
bool refill(ChannelTable& table, FileChannel& ch) {
  std::size_t got = 0;
  const DosError e = table.disk.read(ch.handle, ch.buffer, got);
  if (e != DosError::none) raise_transfer_error(e, kDeviceIoError);
  if (got == 0) return false;
  ch.count = got;
  ch.position = 0;
  return true;
}

// True when the next byte is the end: the physical end or a byte 26.
bool end_is_next(ChannelTable& table, FileChannel& ch) {
  if (ch.at_end) return true;
  if (ch.position >= ch.count && !refill(table, ch)) {
    ch.at_end = true;
    return true;
  }
  if (ch.buffer[ch.position] == kEndMark) {
    // The position stays on the mark: every later read ends here too.
    ch.at_end = true;
    return true;
  }
  return false;
}

// Writes the buffered bytes; a failed write marks the channel so that its
// file is dropped and the target keeps its old contents.
void write_buffer(ChannelTable& table, FileChannel& ch) {
  std::size_t written = 0;
  const DosError e = table.disk.write(
      ch.handle, std::span<const std::uint8_t>(ch.buffer.data(), ch.count), written);
  const bool short_write = written < ch.count;
  ch.count = 0;
  if (e != DosError::none || short_write) {
    ch.write_failed = true;
    raise_transfer_error(e, kDiskFull);
  }
}

// Frees the channel and drops its file unwritten: a file being written
// keeps its old contents.
void drop_file(ChannelTable& table, FileChannel& ch) {
  const DosHandle handle = ch.handle;
  ch = FileChannel{};
  table.disk.discard(handle);
}


// The open once the name is complete.
void open_named_file(ChannelTable& table, const Text& full_name, int channel, ChannelMode mode) {
  if (!valid_number(channel)) raise_error(kBadFileNameOrNumber);
  FileChannel& ch = table.channels[static_cast<std::size_t>(channel)];
  if (ch.open) raise_error(kFileAlreadyOpen);
  if (mode == ChannelMode::output) {
    for (const FileChannel& other : table.channels) {
      if (other.open && other.full_name == full_name) raise_error(kFileAlreadyOpen);
    }
  }

  DosHandle handle = -1;
  const DosError e = mode == ChannelMode::input ? table.disk.open_read(full_name, handle)
                                                : table.disk.create(full_name, handle);
  if (e != DosError::none) {
    raise_if_disk_fault(e);
    raise_error(mode == ChannelMode::input ? refusal_error(kInputOpenErrors, e, kFileNotFound)
                                           : refusal_error(kOutputOpenErrors, e, kTooManyFiles));
  }
  ch = FileChannel{};
  ch.open = true;
  ch.mode = mode;
  ch.full_name = full_name;
  ch.handle = handle;
}

// The close of an open channel: what its buffer holds, then the file's name.
void close_open_channel(ChannelTable& table, FileChannel& ch) {
  if (ch.mode == ChannelMode::input) {
    const DosHandle handle = ch.handle;
    ch = FileChannel{};
    table.disk.close(handle);
    return;
  }
  // An ending signal at the last write leaves the channel open, to be
  // dropped with the rest by the program's end (discard_all_files).
  if (!ch.write_failed && ch.count > 0) {
    try {
      write_buffer(table, ch);
    } catch (const RunTimeError&) {
      drop_file(table, ch);  // the file is incomplete: the target keeps its old contents
      throw;
    }
  }
  if (ch.write_failed) {
    drop_file(table, ch);
    return;
  }
  // The channel is free whatever the close says, so that no failure can
  // leave it half open for the program's end to trip over again.
  const DosHandle handle = ch.handle;
  ch = FileChannel{};
  const DosError e = table.disk.close(handle);
  if (e != DosError::none) {
    // The close is where the file takes its name; the host may refuse that
    // (a file another user owns in a shared folder) or find the folder gone.
    raise_if_disk_fault(e);
    raise_error(refusal_error(kCloseErrors, e, kDiskFull));
  }
}

}  // namespace

void open_file(ChannelTable& table, std::string_view name, int channel, ChannelMode mode) {
  // A name the rules refuse is told as it was given.
  const Text full_name = with_place("opening", Text(name), [&] { return complete_file_name(name, table.disk); });
  with_place(mode == ChannelMode::input ? "opening" : "writing", full_name,
             [&] { open_named_file(table, full_name, channel, mode); });
}

void close_file(ChannelTable& table, int channel) {
  if (!valid_number(channel)) return;
  FileChannel& ch = table.channels[static_cast<std::size_t>(channel)];
  if (!ch.open) return;
  // A copy: the channel is freed on the way.
  const Text name = ch.full_name;
  with_place("writing", name, [&] { close_open_channel(table, ch); });
}

void close_all_files(ChannelTable& table) {
  for (int channel = 1; channel <= 255; ++channel) {
    try {
      close_file(table, channel);
    } catch (const RunTimeError&) {
      // Nothing can take the error at the program's end; the file keeps its
      // old contents and the next channel is still closed.
    }
  }
}

void discard_all_files(ChannelTable& table) {
  for (FileChannel& ch : table.channels) {
    if (ch.open) drop_file(table, ch);
  }
}

bool at_end_of_file(ChannelTable& table, int channel) {
  FileChannel& ch = open_channel(table, channel);
  return with_place("reading", ch.full_name, [&] {
    if (ch.mode == ChannelMode::output) raise_error(kBadFileMode);
    return end_is_next(table, ch);
  });
}

std::optional<std::uint8_t> read_byte(ChannelTable& table, int channel) {
  FileChannel& ch = open_channel(table, channel);
  return with_place("reading", ch.full_name, [&]() -> std::optional<std::uint8_t> {
    if (ch.mode == ChannelMode::output) raise_error(kInputPastEnd);
    if (end_is_next(table, ch)) return std::nullopt;
    return ch.buffer[ch.position++];
  });
}

void unread_byte(ChannelTable& table, int channel) {
  FileChannel& ch = open_channel(table, channel);
  if (ch.mode == ChannelMode::output || ch.position == 0) return;
  --ch.position;
  // The end, if it was reached, is found again after the byte given back.
  ch.at_end = false;
}

void write_bytes(ChannelTable& table, int channel, std::span<const std::uint8_t> bytes) {
  FileChannel& ch = open_channel(table, channel);
  with_place("writing", ch.full_name, [&] {
    if (ch.mode == ChannelMode::input) raise_error(kBadFileMode);
    // After a failed write the file is lost already; keep failing rather than
    // pretend the rest arrived.
    if (ch.write_failed) raise_error(kDiskFull);
    while (!bytes.empty()) {
      const std::size_t n = std::min(bytes.size(), ch.buffer.size() - ch.count);
      std::memcpy(ch.buffer.data() + ch.count, bytes.data(), n);
      ch.count += n;
      bytes = bytes.subspan(n);
      if (ch.count == ch.buffer.size()) write_buffer(table, ch);
    }
  });
}

void write_bytes(ChannelTable& table, int channel, std::string_view bytes) {
  write_bytes(table, channel,
              std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size()));
}
