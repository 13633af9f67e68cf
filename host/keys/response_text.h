#pragma once
// The text of a response file, read a piece at a time at any offset: from a
// host file it was checked in (read again to be played), or from memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

class ResponseText {
 public:
  virtual ~ResponseText() = default;
  // Up to size bytes from offset into into: how many were read (0 at the
  // end), or minus the errno of a failed read.
  virtual std::int64_t read_at(char* into, std::size_t size, std::uint64_t offset) = 0;
};

// Text held in memory: a test's, or a file that cannot be read twice.
class MemoryText final : public ResponseText {
 public:
  explicit MemoryText(std::string text) : text_(std::move(text)) {}
  std::int64_t read_at(char* into, std::size_t size, std::uint64_t offset) override;

 private:
  std::string text_;
};

// An open host file that can be read at an offset (a regular file); closed with it.
class HostFileText final : public ResponseText {
 public:
  explicit HostFileText(int fd) : fd_(fd) {}
  ~HostFileText() override;
  HostFileText(const HostFileText&) = delete;
  HostFileText& operator=(const HostFileText&) = delete;
  std::int64_t read_at(char* into, std::size_t size, std::uint64_t offset) override;

 private:
  int fd_;
};
