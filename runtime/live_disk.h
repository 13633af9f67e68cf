#pragma once
// The DOS disk as the running program uses it: before each call the
// console's pending changes reach the screen, since the call may block (a
// slow disk, a large file), and an ending signal stops the program there.

#include "platform/forwarding_disk.h"
#include "runtime/console.h"

class LiveDisk final : public ForwardingDisk {
 public:
  explicit LiveDisk(DosDisk& disk) : ForwardingDisk(disk) {}
  // The console whose changes are shown before each call; until then none.
  void show_before_calls(Console& console) { console_ = &console; }

  DosResult open_read(std::string_view full_name, DosHandle& handle) override;
  DosResult create(std::string_view full_name, DosHandle& handle) override;
  DosResult read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) override;
  DosResult write(DosHandle handle, std::span<const std::uint8_t> bytes, std::size_t& count) override;
  DosResult get_time(DosHandle handle, DosFileTime& time) override;
  DosResult get_size(DosHandle handle, std::uint64_t& size) override;
  DosResult set_time(DosHandle handle, const DosFileTime& time) override;
  DosResult close(DosHandle handle) override;
  void discard(DosHandle handle) override;
  // A piece of a copy moved inside the disk: shown and stopped before like a
  // read, so that an ending signal stops a long copy between its pieces.
  DosResult copy_range(DosHandle source, DosHandle dest, std::uint64_t max, std::uint64_t& count) override;

 private:
  // Shows what is pending; where the call may stop the program, stops it on
  // an ending signal. Closes and discards never stop: they run while the
  // program unwinds, and a close finishes a file rather than half-write it.
  void before_call(bool may_stop);

  Console* console_ = nullptr;
};
