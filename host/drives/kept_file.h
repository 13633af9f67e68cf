#pragma once
// A file a dry run keeps instead of writing it: its bytes as pieces, each
// either bytes in memory or a run of a file on the disk behind, read only
// when the kept file is read. A copy of a large file so holds its source's
// name and a size, never its bytes.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos_disk.h"

struct KeptPiece {
  std::shared_ptr<const std::string> bytes;  // in memory; null: a run of source
  std::string source;                        // else the complete DOS name of a file behind
  std::uint64_t offset = 0;                  // where the run starts in bytes or source
  std::uint64_t length = 0;
};

struct KeptFile {
  std::vector<KeptPiece> pieces;
  std::uint64_t size = 0;
};

// Appends length bytes of from, starting at offset, to into: its pieces, not their bytes.
void append_slice(KeptFile& into, const KeptFile& from, std::uint64_t offset, std::uint64_t length);
// Appends a run of a file of the disk behind.
void append_run(KeptFile& into, std::string source, std::uint64_t offset, std::uint64_t length);
// Appends bytes held in memory.
void append_bytes(KeptFile& into, std::string bytes);

// Reads a kept file from its start, through behind for its runs of files there.
class KeptFileReader {
 public:
  KeptFileReader(std::shared_ptr<const KeptFile> file, DosDisk& behind);
  ~KeptFileReader();  // closes the file of a run it has open
  KeptFileReader(const KeptFileReader&) = delete;
  KeptFileReader& operator=(const KeptFileReader&) = delete;

  // Up to buffer.size() bytes from the position; count 0 at the end.
  DosResult read(std::span<std::uint8_t> buffer, std::size_t& count);
  std::uint64_t position() const { return position_; }
  // Moves the position on by count bytes without reading them (a copy took them).
  void skip(std::uint64_t count) { position_ += count; }
  const KeptFile& file() const { return *file_; }
  std::shared_ptr<const KeptFile> shared() const { return file_; }

 private:
  // Reads from the run piece, opening its file and reading up to where it stands.
  DosResult read_run(const KeptPiece& piece, std::uint64_t at, std::span<std::uint8_t> out, std::size_t& count);
  void close_run();

  std::shared_ptr<const KeptFile> file_;
  DosDisk& behind_;
  std::uint64_t position_ = 0;
  std::optional<DosHandle> run_handle_;  // the file of the run being read
  std::string run_source_;
  std::uint64_t run_position_ = 0;       // where that file's reads stand
};
