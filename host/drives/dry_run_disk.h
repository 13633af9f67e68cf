#pragma once
// A disk in front of the host disk for a dry run: every file created is kept
// in memory (KeptFile) and read back from there, so that the run goes as a
// real one would while nothing on any drive changes. A create is first tried
// on the disk behind and dropped at once, so that a write-protected drive, a
// missing folder or a name the host refuses fail as they would; the room a
// real run would use is counted against each file system's free space, so
// that a full disk fails the writes it would fail. A copy into a kept file
// holds the name of its source and a size, never the bytes.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/drives/kept_file.h"
#include "platform/forwarding_disk.h"

// One file the run would write, as it stands at the end.
struct PlannedFile {
  enum class Change { created, replaced, unchanged };
  std::string name;       // the complete DOS name
  std::string host_path;  // where it would stand on the host
  std::uint64_t bytes = 0;
  DosFileTime time;       // its date and time once written
  Change change = Change::created;
};

class DryRunDisk final : public ForwardingDisk {
 public:
  explicit DryRunDisk(DosDisk& behind) : ForwardingDisk(behind) {}
  ~DryRunDisk() override;  // closes what the run left open behind
  DryRunDisk(const DryRunDisk&) = delete;
  DryRunDisk& operator=(const DryRunDisk&) = delete;

  DosResult open_read(std::string_view full_name, DosHandle& handle) override;
  DosResult create(std::string_view full_name, DosHandle& handle) override;
  DosResult read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) override;
  DosResult write(DosHandle handle, std::span<const std::uint8_t> bytes, std::size_t& count) override;
  DosResult get_time(DosHandle handle, DosFileTime& time) override;
  DosResult get_size(DosHandle handle, std::uint64_t& size) override;
  DosResult set_time(DosHandle handle, const DosFileTime& time) override;
  DosResult close(DosHandle handle) override;
  void discard(DosHandle handle) override;
  // Nothing was written behind, so nothing needs to reach the disk.
  DosResult sync_name(std::string_view) override { return DosError::none; }
  DosResult copy_range(DosHandle source, DosHandle dest, std::uint64_t max, std::uint64_t& count) override;

  // The files the run would have written, in the order first written, each
  // compared with what the drive holds now.
  std::vector<PlannedFile> plan();

 private:
  // A file the run has closed: what it would hold.
  struct Kept {
    std::shared_ptr<const KeptFile> file;
    DosFileTime time;
  };
  // One handle of the run.
  struct Open {
    std::string name;                         // the complete DOS name
    std::optional<DosHandle> behind;          // a file read from the disk behind
    std::uint64_t position = 0;               // its position as the run sees it
    std::uint64_t behind_position = 0;        // where its reads behind stand
    std::unique_ptr<KeptFileReader> reader;   // a kept file being read
    bool created = false;                     // a file being written
    KeptFile building;                        // created: the pieces so far
    std::string tail;                         // created: bytes written since the last piece
    std::optional<DosFileTime> time;          // created: set_time's
    std::optional<std::uint64_t> room_key;    // created: the file system whose room it takes
  };

  Open* find(DosHandle handle);
  DosHandle add(Open open);
  // Room left on the file system of key, taking up to want; what it took.
  std::uint64_t take_room(const std::optional<std::uint64_t>& key, std::uint64_t want);
  void give_room(const std::optional<std::uint64_t>& key, std::uint64_t bytes);
  // The file system of the folder a host path stands in, with its free room noted.
  std::optional<std::uint64_t> room_key_of(const std::string& host_path);
  // The bytes of the file of that name on the disk behind now; nothing when there is none.
  std::optional<std::uint64_t> size_behind(std::string_view name);
  PlannedFile::Change change_of(const std::string& name, const Kept& kept);
  void flush_tail(Open& open);

  std::map<DosHandle, Open> open_;
  std::map<std::string, Kept, std::less<>> kept_;
  std::vector<std::string> order_;               // kept names, first written first
  std::map<std::uint64_t, std::uint64_t> room_;  // bytes free, by file system
  DosHandle next_handle_ = 5;
};
