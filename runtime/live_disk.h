#pragma once
// The DOS disk as the running program uses it: before each call the
// console's pending changes reach the screen, since the call may block (a
// slow disk, a large file), and an ending signal stops the program there.

#include "platform/dos_disk.h"
#include "runtime/console.h"

class LiveDisk final : public DosDisk {
 public:
  explicit LiveDisk(DosDisk& disk) : disk_(disk) {}
  // The console whose changes are shown before each call; until then none.
  void show_before_calls(Console& console) { console_ = &console; }

  char current_drive() const override { return disk_.current_drive(); }
  std::optional<std::string> current_directory(char drive) const override {
    return disk_.current_directory(drive);
  }
  DosError open_read(std::string_view full_name, DosHandle& handle) override;
  DosError create(std::string_view full_name, DosHandle& handle) override;
  DosError read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) override;
  DosError write(DosHandle handle, std::span<const std::uint8_t> bytes, std::size_t& count) override;
  DosError get_time(DosHandle handle, DosFileTime& time) override;
  DosError get_size(DosHandle handle, std::uint64_t& size) override;
  DosError set_time(DosHandle handle, const DosFileTime& time) override;
  DosError close(DosHandle handle) override;
  void discard(DosHandle handle) override;

 private:
  // Shows what is pending; where the call may stop the program, stops it on
  // an ending signal. Closes and discards never stop: they run while the
  // program unwinds, and a close finishes a file rather than half-write it.
  void before_call(bool may_stop);

  DosDisk& disk_;
  Console* console_ = nullptr;
};
