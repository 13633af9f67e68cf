// The DOS disk of the running program: the screen is current before each call.

#include "runtime/live_disk.h"

#include "platform/ending_signal.h"

// Wraps another disk: the overrides run before_call, then hand their arguments to inner_ and pass
// its result back unchanged. A stop in before_call therefore leaves that operation unstarted. Only
// close and discard pass false, which skips the signal check.
void LiveDisk::before_call(bool may_stop) {
  // Null until show_before_calls is called; until then drawing is skipped, but the signal check
  // still runs.
  if (console_ != nullptr) show_pending(*console_);
  // Follows the drawing, so a stop here comes after pending changes were shown.
  if (may_stop) stop_if_ending_signal();
}

DosResult LiveDisk::open_read(std::string_view full_name, DosHandle& handle) {
  before_call(true);
  return inner_.open_read(full_name, handle);
}

DosResult LiveDisk::create(std::string_view full_name, DosHandle& handle) {
  before_call(true);
  return inner_.create(full_name, handle);
}

DosResult LiveDisk::read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& count) {
  before_call(true);
  return inner_.read(handle, buffer, count);
}

DosResult LiveDisk::write(DosHandle handle, std::span<const std::uint8_t> bytes, std::size_t& count) {
  before_call(true);
  return inner_.write(handle, bytes, count);
}

DosResult LiveDisk::get_time(DosHandle handle, DosFileTime& time) {
  before_call(true);
  return inner_.get_time(handle, time);
}

DosResult LiveDisk::get_size(DosHandle handle, std::uint64_t& size) {
  before_call(true);
  return inner_.get_size(handle, size);
}

DosResult LiveDisk::set_time(DosHandle handle, const DosFileTime& time) {
  before_call(true);
  return inner_.set_time(handle, time);
}

DosResult LiveDisk::close(DosHandle handle) {
  before_call(false);
  return inner_.close(handle);
}

void LiveDisk::discard(DosHandle handle) {
  before_call(false);
  inner_.discard(handle);
}

DosResult LiveDisk::copy_range(DosHandle source, DosHandle dest, std::uint64_t max, std::uint64_t& count) {
  // The signal is checked once per call, so a larger max can delay a stop.
  before_call(true);
  return inner_.copy_range(source, dest, max, count);
}
