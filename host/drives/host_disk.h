#pragma once
// DOS drives on host folders: the file handles behind the DOS services, with
// output that replaces its target only once it is complete and on the disk.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_disk.h"
#include "host/drives/drive_lock.h"
#include "host/drives/host_names.h"

// The drives are host folders, and a DOS name stands for the host entry that
// the name resolver (host/drives/host_names.h) gives. Reads follow a symbolic
// link that stays inside the drive's folder. A file created over a link
// replaces the link itself with a plain file, never its target.
// The first create locks every writable drive for as long as the disk lives
// (drive_lock.h): another installation that holds one throws DriveInUse.
class HostDisk final : public DosDisk {
 public:
  HostDisk(std::vector<DriveMount> drives, char current_drive);
  ~HostDisk() override;  // drops every created file that was never closed
  HostDisk(const HostDisk&) = delete;
  HostDisk& operator=(const HostDisk&) = delete;

  char current_drive() const override;
  std::optional<std::string> current_directory(char drive) const override;
  DosResult open_read(std::string_view full_name, DosHandle& handle) override;
  DosResult create(std::string_view full_name, DosHandle& handle) override;
  DosResult read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) override;
  DosResult write(DosHandle handle, std::span<const std::uint8_t> bytes,
                  std::size_t& count) override;
  DosResult get_time(DosHandle handle, DosFileTime& time) override;
  DosResult get_size(DosHandle handle, std::uint64_t& size) override;
  DosResult set_time(DosHandle handle, const DosFileTime& time) override;
  DosResult close(DosHandle handle) override;
  void discard(DosHandle handle) override;
  // Flushes the folder the file last closed under full_name was renamed in
  // (or, for a name this disk did not close, the folder it names now).
  DosResult sync_name(std::string_view full_name) override;
  // copy_file_range between the two host files (host_disk_copy.cpp): a
  // clone or an in-kernel copy; "not done here" (invalid_function) where the
  // kernel refuses for any reason but a full disk (another file system, no
  // support, a fault the loop then meets itself) or the source is no
  // regular file. Each piece is started towards the device at once.
  DosResult copy_range(DosHandle source, DosHandle dest, std::uint64_t max,
                       std::uint64_t& count) override;
  // The host path a complete DOS name stands for now; empty when it cannot
  // be resolved.
  std::string host_path(std::string_view full_name) const override;
  // Collects output in named temporary files beside their targets even
  // where the host can make unnamed ones, as on a host that cannot (an old
  // kernel, a file system without them, no /proc): for the tests of that road.
  void use_named_temporaries() { unnamed_files_ = false; }
  // Runs between a name's resolution and the host calls that use it: the
  // tests' other user, changing the drive's folders in that moment.
  void set_race_hook(std::function<void()> hook) { race_hook_ = std::move(hook); }
  // How long the first write waits for another installation's drive lock.
  void set_lock_wait_ms(int ms) { lock_wait_ms_ = ms; }

 private:
  // One open host file. Reads and writes are batched in `batch` so that the
  // 4096-byte DOS calls of a copy cost few host calls.
  struct OpenFile {
    int fd = -1;
    bool created = false;              // a file being written to replace the target
    std::string target_path;           // the host entry read, or (created) the one close replaces
    std::string full_name;             // created: the DOS name it was created under
    // Created: the folder that holds the target, as the name was resolved;
    // the file is made, named and renamed there, whatever becomes of its path.
    HostFd folder;
    std::string leaf;                  // created: the target's name in folder
    std::string directory;             // created: the folder's path, for the reasons
    std::string temp_stem;             // created: temporary names start so
    std::string temp_name;             // created: the named temporary file in folder; empty
                                       // while the bytes collect in an unnamed one
    int removal_slot = -1;             // temp_name as a second signal removes it
    // Read-ahead or not-yet-written bytes, kBatchSize of them once the first
    // read or write comes; left uninitialised, so that a small file touches
    // only the pages it fills, not all of them.
    std::unique_ptr<std::uint8_t[]> batch;
    std::size_t batch_count = 0;       // bytes of batch in use
    std::size_t batch_position = 0;    // reads: next byte of batch to deliver
    std::uint64_t written = 0;         // created: bytes handed to the host so far
    bool host_end = false;             // reads: the host file has no more bytes
    bool has_pending_time = false;     // set_time was called
    DosFileTime pending_time;          // applied at close
  };
  DosResult flush_batch(OpenFile& file);
  // A fresh temporary name beside the target for file, opened with mode.
  DosResult open_named_temp(OpenFile& file, unsigned mode);
  // Links an unnamed created file under a fresh temporary name.
  DosResult name_unnamed(OpenFile& file);
  DosHandle add_handle(OpenFile file);

  std::vector<HostDrive> drives_;
  char current_drive_;
  std::map<DosHandle, OpenFile> open_files_;
  // A folder that took a closed file's new name, kept until sync_name
  // flushes it.
  struct NamedFolder {
    HostFd folder;
    std::string directory;  // its path, for the reasons
  };
  std::map<std::string, NamedFolder, std::less<>> unsynced_names_;  // by the DOS name
  DosHandle next_handle_ = 5;  // 0-4 are the standard devices on DOS
  std::uint32_t temp_counter_ = 0;
  bool unnamed_files_ = true;   // try an unnamed file first
  std::function<void()> race_hook_;
  DriveLocks locks_;
  int lock_wait_ms_ = 3000;
};
