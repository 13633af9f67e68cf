// A kept file's pieces and their reading.

#include "host/drives/kept_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

void append_bytes(KeptFile& into, std::string bytes) {
  if (bytes.empty()) return;
  // Taken before the move below, after which bytes no longer tells its size.
  const std::uint64_t length = bytes.size();
  into.pieces.push_back(KeptPiece{std::make_shared<const std::string>(std::move(bytes)), {}, 0, length});
  into.size += length;
}

void append_run(KeptFile& into, std::string source, std::uint64_t offset, std::uint64_t length) {
  if (length == 0) return;
  into.pieces.push_back(KeptPiece{nullptr, std::move(source), offset, length});
  into.size += length;
}

// Walks the pieces with start and end as their places in the whole, moving offset on and length
// down as it takes. With pieces of 100 and 50 bytes, offset 80 and length 40, the first gives its
// last 20; offset 100 and length 20 then take 20 from the second. A slice reaching past the end is
// cut short, and size grows only by what was taken.
void append_slice(KeptFile& into, const KeptFile& from, std::uint64_t offset, std::uint64_t length) {
  std::uint64_t start = 0;
  for (const KeptPiece& piece : from.pieces) {
    const std::uint64_t end = start + piece.length;
    if (length > 0 && offset < end) {
      const std::uint64_t skip = offset - start;
      const std::uint64_t take = std::min(length, piece.length - skip);
      KeptPiece part = piece;
      // Added, not set: the piece may itself begin partway into its bytes or source.
      part.offset += skip;
      part.length = take;
      into.pieces.push_back(std::move(part));
      into.size += take;
      offset += take;
      length -= take;
    }
    start = end;
  }
}

KeptFileReader::KeptFileReader(std::shared_ptr<const KeptFile> file, DosDisk& behind)
    : file_(std::move(file)), behind_(behind) {}

KeptFileReader::~KeptFileReader() { close_run(); }

void KeptFileReader::close_run() {
  if (run_handle_) behind_.close(*run_handle_);
  run_handle_.reset();
}

DosResult KeptFileReader::read_run(const KeptPiece& piece, std::uint64_t at, std::span<std::uint8_t> out,
                                   std::size_t& count) {
  count = 0;
  const std::uint64_t want = piece.offset + at;
  // A run is read where it stands; a file behind is read from its start, so
  // one opened afresh (or read past) is read up to the run first.
  if (run_handle_ && (run_source_ != piece.source || run_position_ > want)) close_run();
  if (!run_handle_) {
    DosHandle h = -1;
    if (DosResult r = behind_.open_read(piece.source, h); !r.ok()) return r;
    run_handle_ = h;
    run_source_ = piece.source;
    run_position_ = 0;
  }
  std::array<std::uint8_t, 1 << 16> scratch{};
  // Bytes before the run are read into scratch and dropped: 100000 of them after a fresh open take
  // asks of 65536 and 34464, if the reads come back full.
  while (run_position_ < want) {
    std::size_t got = 0;
    const std::size_t ask = static_cast<std::size_t>(std::min<std::uint64_t>(scratch.size(), want - run_position_));
    if (DosResult r = behind_.read(*run_handle_, std::span(scratch.data(), ask), got); !r.ok()) return r;
    if (got == 0) return DosError::general_failure;  // the file behind is shorter than when it was copied
    run_position_ += got;
  }
  if (DosResult r = behind_.read(*run_handle_, out, count); !r.ok()) return r;
  run_position_ += count;
  // The piece promises more bytes here, so an empty read is an error; as a success, its count of 0
  // would pass for the end of the kept file.
  return count == 0 && !out.empty() ? DosResult(DosError::general_failure) : DosResult();
}

DosResult KeptFileReader::read(std::span<std::uint8_t> buffer, std::size_t& count) {
  count = 0;
  std::uint64_t start = 0;
  for (const KeptPiece& piece : file_->pieces) {
    const std::uint64_t end = start + piece.length;
    if (position_ < end && count < buffer.size()) {
      const std::uint64_t at = position_ - start;
      const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(piece.length - at, buffer.size() - count));
      std::span<std::uint8_t> out = buffer.subspan(count, take);
      std::size_t got = take;
      if (piece.bytes) {
        std::memcpy(out.data(), piece.bytes->data() + piece.offset + at, take);
      } else if (DosResult r = read_run(piece, at, out, got); !r.ok()) {
        return r;
      }
      count += got;
      position_ += got;
      // A short read ends the call with what it has, and the next call resumes in this piece.
      // Going on would meet the next piece with position_ below its start, and position_ - start
      // would wrap.
      if (got < take) return DosResult();
    }
    start = end;
  }
  return DosResult();
}
