// Reading an answers file from the host.

#include "host/answers/read_answers_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Far more than the twelve answers need; a larger file is some other file.
constexpr std::size_t kLargestFile = 1 << 20;

// The bytes of the open file, at most kLargestFile + 1; the errno of a failed read, or 0.
int read_some(int fd, std::string& text) {
  char chunk[1 << 14];
  while (text.size() <= kLargestFile) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return 0;
}

std::string read_text(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string("cannot read the file: ") + std::strerror(errno);
  std::string error;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = std::string("cannot read the file: ") + std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    error = "a folder, not an answers file";
  } else if (const int e = read_some(fd, text); e != 0) {
    error = std::string("cannot read the file: ") + std::strerror(e);
  } else if (text.size() > kLargestFile) {
    error = "too large for an answers file (more than 1 MiB)";
  }
  ::close(fd);
  return error;
}

}  // namespace

AnswersFileRead read_answers_file(const std::string& path) {
  AnswersFileRead result;
  std::string text;
  if (std::string error = read_text(path, text); !error.empty()) {
    result.error = path + ": " + error;
    return result;
  }
  AnswersFile parsed = parse_answers_file(text);
  if (parsed.error) {
    result.error = path + ":" + std::to_string(parsed.error->line) + ": " + parsed.error->message;
    return result;
  }
  result.answers = std::move(parsed.answers);
  return result;
}
