// The DOS disk of the running program: the screen is current before each call.

#include "runtime/live_disk.h"

#include "platform/ending_signal.h"

void LiveDisk::before_call(bool may_stop) {
  if (console_ != nullptr) show_pending(*console_);
  if (may_stop) stop_if_ending_signal();
}

DosError LiveDisk::open_read(std::string_view full_name, DosHandle& handle) {
  before_call(true);
  return disk_.open_read(full_name, handle);
}

DosError LiveDisk::create(std::string_view full_name, DosHandle& handle) {
  before_call(true);
  return disk_.create(full_name, handle);
}

DosError LiveDisk::read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) {
  before_call(true);
  return disk_.read(handle, buffer, count);
}

DosError LiveDisk::write(DosHandle handle, std::span<const std::uint8_t> bytes, std::size_t& count) {
  before_call(true);
  return disk_.write(handle, bytes, count);
}

DosError LiveDisk::get_time(DosHandle handle, DosFileTime& time) {
  before_call(true);
  return disk_.get_time(handle, time);
}

DosError LiveDisk::get_size(DosHandle handle, std::uint64_t& size) {
  before_call(true);
  return disk_.get_size(handle, size);
}

DosError LiveDisk::set_time(DosHandle handle, const DosFileTime& time) {
  before_call(true);
  return disk_.set_time(handle, time);
}

DosError LiveDisk::close(DosHandle handle) {
  before_call(false);
  return disk_.close(handle);
}

void LiveDisk::discard(DosHandle handle) {
  before_call(false);
  disk_.discard(handle);
}
