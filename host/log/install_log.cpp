// The install log of --log: its file, the fields in host text, each line
// written whole as it comes.

#include "host/log/install_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstring>

#include "host/drives/output_place.h"
#include "host/files/write_all.h"
#include "host/keys/response_file.h"
#include "host/log/logfmt.h"
#include "host/signals/ending_signals.h"
#include "host/text/cp437.h"

namespace {

// The key a read_key text stands for, by its response-file name.
std::string key_name(std::string_view text) {
  if (text.size() == 1) return response_key_name(character_key(static_cast<std::uint8_t>(text[0])));
  if (text.size() == 2 && text[0] == '\0') {
    return response_key_name(extended_key(static_cast<std::uint8_t>(text[1])));
  }
  return cp437_host_text(text);
}

// The path key beside a DOS name: "name" gets "path", "source" "source_path".
std::string path_key(const std::string& key) { return key == "name" ? "path" : key + "_path"; }

// The log that a second signal ends with its own end line, and whether its
// lines are held: a signal handler reaches nothing but file-scope atomics.
std::atomic<int> g_end_fd{-1};
std::atomic<bool> g_end_held{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

char* put_text(char* out, std::string_view text) {
  for (const char c : text) *out++ = c;
  return out;
}

// The end line of a run that a second signal ends at once, written from its
// handler: async-signal-safe calls and arithmetic only.
void end_line_in_handler(int signal_number) {
  const int fd = g_end_fd.load();
  if (fd < 0 || g_end_held.load()) return;
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  char line[160];
  char* p = put_text(line, "time=");
  p += format_iso_time_ms(static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000, p);
  p = put_text(p, " event=end status=");
  const int status = 128 + signal_number;
  *p++ = static_cast<char>('0' + status / 100 % 10);
  *p++ = static_cast<char>('0' + status / 10 % 10);
  *p++ = static_cast<char>('0' + status % 10);
  p = put_text(p, " message=\"a second signal ended the run at once\"\n");
  [[maybe_unused]] const ssize_t n = ::write(fd, line, static_cast<std::size_t>(p - line));
}

}  // namespace

std::unique_ptr<InstallLog> InstallLog::open(const std::string& path, std::string& error) {
  if (path == "-") return std::unique_ptr<InstallLog>(new InstallLog(STDERR_FILENO, false, false));
  // Found a part at a time; opened in the folder found, by its name there.
  OutputPlace place;
  if (const int e = find_output_place(path, place); e != 0) {
    error = output_place_problem(e);
    return nullptr;
  }
  struct stat st {};
  if (::fstatat(place.folder(), place.name.c_str(), &st, place.magic ? 0 : AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = "is a folder";
      return nullptr;
    }
    // Root may write anywhere; a file marked read-only is kept all the same.
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
      error = "the file is read-only";
      return nullptr;
    }
  }
  // Not blocking: a named pipe nobody reads is refused rather than waited on.
  // No link is followed but /dev/stdout's kind, the process's own.
  const int follow = place.magic ? 0 : O_NOFOLLOW;
  // Emptied only once it is known to be no other user's hard link.
  const int fd = ::openat(place.folder(), place.name.c_str(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | follow, 0644);
  if (fd < 0) {
    // The two a user meets most, said plainly; the host's words for the rest.
    if (errno == ENXIO) {
      error = "nothing reads from it";
    } else {
      error = output_place_problem(errno);
    }
    return nullptr;
  }
  if (!place.magic && !may_write_in_place(place.folder(), fd)) {
    ::close(fd);
    error = output_place_problem(kHardLinkNotWritten);
    return nullptr;
  }
  // Left non-blocking: a reader that stops reading holds the run only until
  // an ending signal (write_all).
  struct stat opened {};
  const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  if (regular && ::ftruncate(fd, 0) != 0) {
    error = output_place_problem(errno);
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<InstallLog>(new InstallLog(fd, true, regular));
}

InstallLog::InstallLog(int fd, bool owned, bool regular) : fd_(fd), owned_(owned), regular_(regular) {
  g_end_held.store(false);
  g_end_fd.store(fd);
  set_ending_last_line(end_line_in_handler);
}

InstallLog::~InstallLog() {
  release();
  int mine = fd_;
  if (g_end_fd.compare_exchange_strong(mine, -1)) set_ending_last_line(nullptr);
  if (owned_) ::close(fd_);
}

void InstallLog::record(std::string_view event, const std::vector<LogField>& fields) {
  std::vector<LogPair> pairs;
  pairs.reserve(fields.size() + 2);
  for (const LogField& f : fields) {
    switch (f.text) {
      case LogText::cp437:
        pairs.emplace_back(f.key, cp437_host_text(f.value));
        break;
      case LogText::host:
        pairs.emplace_back(f.key, f.value);
        break;
      case LogText::key:
        pairs.emplace_back(f.key, key_name(f.value));
        break;
      case LogText::dos_name: {
        pairs.emplace_back(f.key, cp437_host_text(f.value));
        const std::string host = host_path_of_ ? host_path_of_(f.value) : std::string();
        if (!host.empty()) pairs.emplace_back(path_key(f.key), host);
        break;
      }
    }
  }
  write_line(logfmt_line(std::chrono::system_clock::now(), event, pairs));
}

void InstallLog::set_host_paths(std::function<std::string(std::string_view)> host_path_of) {
  host_path_of_ = std::move(host_path_of);
}

bool InstallLog::writes_to_dialogue_terminal() const {
  struct stat mine {};
  struct stat theirs {};
  if (!::isatty(fd_) || !::isatty(STDOUT_FILENO)) return false;
  if (::fstat(fd_, &mine) != 0 || ::fstat(STDOUT_FILENO, &theirs) != 0) return false;
  return mine.st_rdev == theirs.st_rdev;
}

bool InstallLog::is_log_file(const std::string& path) const {
  struct stat mine {};
  struct stat theirs {};
  if (::fstat(fd_, &mine) != 0 || ::stat(path.c_str(), &theirs) != 0) return false;
  return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

void InstallLog::hold() {
  held_ = true;
  g_end_held.store(true);
}

void InstallLog::release() {
  if (!held_) return;
  held_ = false;
  g_end_held.store(false);
  std::string lines;
  lines.swap(held_lines_);
  // Line by line, so that a failure loses the fewest.
  for (std::size_t start = 0; start < lines.size();) {
    const std::size_t end = lines.find('\n', start);
    const std::size_t stop = end == std::string::npos ? lines.size() : end + 1;
    write_line(std::string_view(lines).substr(start, stop - start));
    start = stop;
  }
}

void InstallLog::write_line(std::string_view line) {
  if (held_) {
    held_lines_ += line;
    return;
  }
  // Nothing reaches a reader that went away; trying again would only fail again.
  if (error_ == EPIPE) {
    all_written_ = false;
    return;
  }
  // One write for the line where the host takes it so: a line is never
  // split by another writer, and a killed run keeps every line before it.
  const WriteOutcome outcome = write_all(fd_, line);
  if (outcome.error == 0) {
    whole_bytes_ += static_cast<off_t>(line.size());
    return;
  }
  all_written_ = false;
  if (error_ == 0 || outcome.error == EPIPE) error_ = outcome.error;
  // A line cut short (a full disk) would read as a whole one: the file goes
  // back to its last whole line, and a shorter line may still fit after it.
  if (outcome.written > 0 && regular_ && ::ftruncate(fd_, whole_bytes_) == 0) {
    ::lseek(fd_, whole_bytes_, SEEK_SET);
  }
}

bool same_host_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
