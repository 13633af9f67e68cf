// A response file's text in memory or in a host file.

#include "host/keys/response_text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Copies up to size bytes from the offset the caller names, keeping no position between calls.
std::int64_t MemoryText::read_at(char* into, std::size_t size, std::uint64_t offset) {
  // Past this test the subtraction below cannot wrap.
  if (offset >= text_.size()) return 0;
  const std::size_t count = std::min<std::size_t>(size, text_.size() - offset);
  std::memcpy(into, text_.data() + offset, count);
  return static_cast<std::int64_t>(count);
}

HostFileText::~HostFileText() { ::close(fd_); }

std::int64_t HostFileText::read_at(char* into, std::size_t size, std::uint64_t offset) {
  for (;;) {
    const ssize_t count = ::pread(fd_, into, size, static_cast<off_t>(offset));
    if (count >= 0) return count;
    // A read interrupted by a signal is tried again at the same offset.
    if (errno != EINTR) return -errno;
  }
}
