#include "e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

int cb_damage(VTermRect, void*) { return 1; }
int cb_movecursor(VTermPos pos, VTermPos, int visible, void* user) {
  static_cast<PtyTerminal*>(user)->on_cursor(pos.row + 1, pos.col + 1, visible);
  return 1;
}
int cb_settermprop(VTermProp prop, VTermValue* val, void* user) {
  static_cast<PtyTerminal*>(user)->on_property(static_cast<int>(prop),
                                               prop == VTERM_PROP_CURSORSHAPE ? val->number : val->boolean);
  return 1;
}
int cb_bell(void* user) {
  static_cast<PtyTerminal*>(user)->on_bell();
  return 1;
}

const VTermScreenCallbacks kCallbacks = {
    cb_damage, nullptr, cb_movecursor, cb_settermprop, cb_bell, nullptr, nullptr, nullptr,
};

// libvterm answers queries (cursor position, device attributes) through this.
void cb_output(const char* bytes, size_t length, void* user) {
  static_cast<PtyTerminal*>(user)->on_reply(std::string_view(bytes, length));
}

void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int color_index(const VTermColor& c) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return 1000 + (c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue);  // RGB: never a PC colour
}

std::string proc_file(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Asleep in poll or ppoll without a time limit: the keyboard's wait for a
// key. Its other polls (a pause, the rest of an escape sequence) have one.
bool asleep_in_endless_poll(pid_t pid) {
  std::istringstream in(proc_file(pid, "syscall"));  // "running", or the call and its arguments
  long number = -1;
  if (!(in >> number)) return false;
  std::string word[3];
  if (!(in >> word[0] >> word[1] >> word[2])) return false;
  const unsigned long long third = std::stoull(word[2], nullptr, 16);
#ifdef SYS_poll
  if (number == SYS_poll) return (third & 0xffffffffULL) == 0xffffffffULL;  // a timeout of -1
#endif
  return number == SYS_ppoll && third == 0;  // no timespec
}

WaitMark sleeps_of(pid_t pid) {
  const std::string status = proc_file(pid, "status");
  const std::string key = "\nvoluntary_ctxt_switches:";
  const std::size_t at = status.find(key);
  if (at == std::string::npos) return 0;
  return std::strtoull(status.c_str() + at + key.size(), nullptr, 10);
}

// Bytes typed that the program has not read yet, as its side of the terminal counts them.
bool typed_unread(int master) {
  char name[128];
  if (master < 0 || ptsname_r(master, name, sizeof name) != 0) return false;
  const int slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0) return false;
  int count = 0;
  if (ioctl(slave, FIONREAD, &count) != 0) count = 0;
  close(slave);
  return count > 0;
}

// A small clean environment for the program, with the test's own settings.
std::vector<std::string> child_environment(const RunOptions& options) {
  std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  // The sanitizers' settings reach the program under test as they reach the tests.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
  }
  // A test's own setting replaces the default of the same name.
  for (const std::string& setting : options.environment) {
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
    env.push_back(setting);
  }
  return env;
}

}  // namespace

PtyTerminal::PtyTerminal(const RunOptions& options)
    : rows_(options.rows), columns_(options.columns), answers_queries_(options.answers_queries),
      answers_cursor_shape_(options.answers_cursor_shape), meta_sends_escape_(options.meta_sends_escape) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  std::vector<std::string> env = child_environment(options);
  std::vector<std::string> args = {options.program.empty() ? std::string(VEZOVODA_BINARY) : options.program};
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());

  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  // Written before the program exists, these go through the terminal's line
  // mode as keys typed at a shell prompt do.
  for (std::string_view ahead = options.typed_before_start; !ahead.empty();) {
    const ssize_t n = write(master_, ahead.data(), ahead.size());
    if (n <= 0) throw std::runtime_error("cannot type ahead");
    ahead.remove_prefix(static_cast<std::size_t>(n));
  }
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    close(master_);
    if (login_tty(slave) != 0) _exit(125);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    if (options.hang_up_signal_blocked) {
      sigset_t hang_up;
      sigemptyset(&hang_up);
      sigaddset(&hang_up, SIGHUP);
      sigprocmask(SIG_BLOCK, &hang_up, nullptr);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(slave);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  start_emulator(options.terminal_state);
}

void PtyTerminal::start_emulator(const std::string& state) {
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, cb_output, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_reset(screen_, 1);
  // The user's settings, before the program's first byte is read.
  if (!state.empty()) vterm_input_write(vt_, state.data(), state.size());
}

void PtyTerminal::on_reply(std::string_view bytes) {
  if (!answers_queries_ || master_ < 0) return;
  if (bytes.starts_with("\x1bP") && !answers_cursor_shape_) return;
  std::string reply(bytes);
  if (bytes.starts_with("\x1b[?1036;") && meta_sends_escape_ != 0) {
    reply = "\x1b[?1036;" + std::to_string(meta_sends_escape_) + "$y";
  }
  for (std::string_view rest = reply; !rest.empty();) {
    const ssize_t n = write(master_, rest.data(), rest.size());
    if (n <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

PtyTerminal::~PtyTerminal() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (vt_ != nullptr) vterm_free(vt_);
}

void PtyTerminal::on_cursor(int row, int column, int visible) {
  cursor_.row = row;
  cursor_.column = column;
  (void)visible;  // the visibility comes as a property; this flag also hides it during moves
}

void PtyTerminal::on_property(int property, int value) {
  switch (property) {
    case VTERM_PROP_CURSORVISIBLE: cursor_.visible = value != 0; break;
    case VTERM_PROP_CURSORSHAPE: cursor_.shape = value; break;
    case VTERM_PROP_CURSORBLINK: cursor_.blink = value != 0; break;
    case VTERM_PROP_ALTSCREEN: alternate_screen_ = value != 0; break;
    default: break;
  }
}

void PtyTerminal::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) {
        pump(5ms);
        continue;
      }
      return;  // the program has gone; the test's wait will tell
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtyTerminal::send_esc() {
  send(keys::kEsc);
  // Longer than the program's escape delay, while reading what it writes.
  const auto until = Clock::now() + 200ms;
  while (Clock::now() < until) pump(20ms);
}

void PtyTerminal::type(std::string_view bytes, Deadline deadline) {
  // First the program's wait for these keys (unless it is not waiting for a
  // key at all), so that the wait after them is told from it.
  wait_for_key_wait(std::min<Deadline>(deadline, 2s));
  const WaitMark before = key_wait_mark();
  send(bytes);
  wait_for_key_wait(deadline, before);
}

bool PtyTerminal::line_mode() const {
  termios modes{};
  if (master_ < 0 || tcgetattr(master_, &modes) != 0) return false;
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0 && (modes.c_lflag & ISIG) != 0;
}

void PtyTerminal::send_signal(int signal_number) {
  if (child_ > 0) kill(child_, signal_number);
}

void PtyTerminal::hang_up() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  output_ended_ = true;
}

void PtyTerminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel tells the program by SIGWINCH
}

void PtyTerminal::reap() {
  if (child_ <= 0) return;
  int status = 0;
  if (waitpid(child_, &status, WNOHANG) == child_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    child_ = -1;
  }
}

bool PtyTerminal::pump(Deadline timeout) {
  if (output_ended_ || !reading_) {
    reap();
    // Nothing more can come; a wait for a condition that will never hold
    // then idles to its deadline instead of spinning.
    std::this_thread::sleep_for(std::min<Deadline>(timeout, 5ms));
    return false;
  }
  pollfd fd{master_, POLLIN, 0};
  const int ready = ::poll(&fd, 1, static_cast<int>(timeout.count()));
  if (ready > 0) {
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      raw_.append(buffer, static_cast<std::size_t>(n));
      vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
      return true;
    }
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) output_ended_ = true;  // EIO: slave closed
  }
  reap();
  return !output_ended_;
}

bool PtyTerminal::wait_for(const std::function<bool()>& cond, Deadline deadline) {
  const auto until = Clock::now() + deadline;
  while (!cond()) {
    if (Clock::now() >= until) return false;
    pump(10ms);
  }
  return true;
}

bool PtyTerminal::wait_for_text(std::string_view text, Deadline deadline) {
  // The rows one after another: a line longer than the terminal (a long
  // path in a message) wraps on into the next row.
  return wait_for(
      [&] {
        std::string screen;
        for (int row = 1; row <= rows_; ++row) screen += row_text(row);
        return screen.find(text) != std::string::npos;
      },
      deadline);
}

bool PtyTerminal::blocked_writing() const {
  if (child_ <= 0) return false;
  std::istringstream in(proc_file(child_, "syscall"));
  long number = -1;
  return (in >> number) && (number == SYS_write || number == SYS_writev);
}

WaitMark PtyTerminal::key_wait_mark() const { return child_ > 0 ? sleeps_of(child_) : 0; }

bool PtyTerminal::waiting_for_key(std::optional<WaitMark> since) {
  if (child_ <= 0 || output_ended_) return false;
  // In this order: keys still on their way to the program (the kernel hands
  // them over a moment after they are written) leave it asleep in the wait
  // before them, which the mark tells from the wait after them.
  if (typed_unread(master_)) return false;
  if (since && sleeps_of(child_) <= *since) return false;
  if (!asleep_in_endless_poll(child_)) return false;
  // Asleep, it has written all it will write until it gets a key.
  pollfd fd{master_, POLLIN, 0};
  while (::poll(&fd, 1, 0) > 0 && pump(0ms) && (fd.revents & POLLIN) != 0) {
  }
  return !output_ended_;
}

bool PtyTerminal::wait_for_key_wait(Deadline deadline, std::optional<WaitMark> since) {
  bool waiting = false;
  // An ended program waits for nothing: no need to wait out the deadline.
  wait_for([&] { return (waiting = waiting_for_key(since)) || (output_ended_ && child_ <= 0); }, deadline);
  return waiting;
}

void PtyTerminal::wait_settled(Deadline quiet, Deadline deadline) {
  const auto until = Clock::now() + deadline;
  auto last = Clock::now();
  std::size_t seen = raw_.size();
  while (Clock::now() < until) {
    pump(10ms);
    if (raw_.size() != seen) {
      seen = raw_.size();
      last = Clock::now();
    } else if (Clock::now() - last >= quiet) {
      return;
    }
  }
}

std::optional<int> PtyTerminal::wait_exit(Deadline deadline) {
  wait_for([&] { return status_.has_value() && (output_ended_ || !reading_); }, deadline);
  return status_;
}

ScreenCell PtyTerminal::cell(int row, int column) const {
  VTermScreenCell c{};
  VTermPos pos{row - 1, column - 1};
  ScreenCell out;
  if (vterm_screen_get_cell(screen_, pos, &c) == 0) return out;
  out.text.clear();
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) append_utf8(out.text, c.chars[i]);
  if (out.text.empty()) out.text = " ";
  out.foreground = color_index(c.fg);
  out.background = color_index(c.bg);
  out.blink = c.attrs.blink != 0;
  out.bold = c.attrs.bold != 0;
  return out;
}

std::string PtyTerminal::row_text(int row) const {
  std::string out;
  for (int column = 1; column <= columns_; ++column) out += cell(row, column).text;
  return out;
}

std::string PtyTerminal::text_at(int row, int column, int length) const {
  std::string out;
  for (int i = 0; i < length && column + i <= columns_; ++i) out += cell(row, column + i).text;
  return out;
}

std::string PtyTerminal::dump() const {
  std::string out = "screen " + std::to_string(rows_) + "x" + std::to_string(columns_) + ", cursor " +
                    std::to_string(cursor_.row) + "," + std::to_string(cursor_.column) +
                    (cursor_.visible ? " visible" : " hidden") + "\n";
  for (int row = 1; row <= rows_; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d|", row);
    out += label + row_text(row) + "|\n";
  }
  return out;
}

}  // namespace e2e
