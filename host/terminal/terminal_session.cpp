#include "host/terminal/terminal_session.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <term.h>
// term.h names every capability as a macro; these clash with ordinary words below.
#undef bell
#undef columns
#undef lines
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "host/signals/ending_signals.h"
#include "host/terminal/final_screen.h"
#include "host/terminal/key_sequences.h"
#include "host/terminal/terminal_bell.h"
#include "host/terminal/terminal_display.h"
#include "host/terminal/terminal_hooks.h"
#include "host/terminal/terminal_keyboard.h"
#include "host/terminal/terminal_replies.h"

namespace {

// How long, once the program is ending, a write may wait for a terminal
// that has stopped reading; then the terminal is taken as gone.
constexpr unsigned kStalledTerminalSeconds = 2;

// What the signal handlers read. It lives in the session; the one pointer
// to it below is set while the session lives, as a handler can reach
// nothing else. Filled in before the handlers are installed; only
// async-signal-safe calls touch it from a handler.
struct HandlerState {
  int wake_fd = -1;                                  // the resize pipe's write end
  int null_fd = -1;                                  // /dev/null, put over a terminal that stopped reading
  bool stderr_too = false;                           // standard error is the same terminal
  termios shell{};                                   // the terminal's modes before the program
  bool have_shell = false;
  char restore[1024] = {};                           // bytes that give the terminal back its modes
  std::size_t restore_length = 0;
  char shape_restore[64] = {};                       // bytes that give the cursor back the user's shape
  std::size_t shape_restore_length = 0;
  volatile std::sig_atomic_t shape_changed = 0;      // the program has set the cursor's shape
  volatile std::sig_atomic_t resized = 0;            // the terminal changed size since the display followed
  volatile std::sig_atomic_t writing = 0;            // a write to the terminal is under way
  volatile std::sig_atomic_t muted = 0;              // the terminal stopped reading: output goes nowhere
};
std::atomic<HandlerState*> g_state{nullptr};
static_assert(std::atomic<HandlerState*>::is_always_lock_free, "the signal handlers read it");

// Ends the process at once; a handler returns to the default, so the signal
// then takes its ordinary course (and exit status). SIGTERM, SIGINT and
// SIGHUP are not among them: the program acts on those itself (EndingSignal).
constexpr int kQuitSignals[] = {SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void on_resize_signal(int) {
  const int saved = errno;
  if (HandlerState* s = g_state.load(); s != nullptr) {
    s->resized = 1;
    const char c = 'r';
    [[maybe_unused]] ssize_t n = write(s->wake_fd, &c, 1);
  }
  errno = saved;
}

// The terminal's modes and screen back, from inside a handler.
void restore_in_handler() {
  HandlerState* s = g_state.load();
  if (s == nullptr) return;
  [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, s->restore, s->restore_length);
  if (s->shape_changed != 0) n = write(STDOUT_FILENO, s->shape_restore, s->shape_restore_length);
  if (s->have_shell) tcsetattr(STDIN_FILENO, TCSANOW, &s->shell);
}

void on_dying_signal(int signal_number) {
  remove_remembered_files();
  restore_in_handler();
  // SA_RESETHAND has put the default back: the signal, delivered again once
  // this returns, ends the process as it would have.
  raise(signal_number);
}

// The program is ending: from now on a write the terminal holds up past the bound is cut.
void arm_output_deadline() { alarm(kStalledTerminalSeconds); }

void on_output_deadline(int) {
  const int saved = errno;
  if (HandlerState* s = g_state.load(); s != nullptr) {
    if (s->writing != 0) {
      // The write under way goes on into /dev/null, and so does the rest.
      dup2(s->null_fd, STDOUT_FILENO);
      if (s->stderr_too) dup2(s->null_fd, STDERR_FILENO);
      s->muted = 1;
    } else {
      alarm(1);  // not held up now: look again while the end goes on
    }
  }
  errno = saved;
}

std::optional<std::string> capability(std::string_view name) {
  const std::string n(name);
  char* s = tigetstr(n.c_str());
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return std::nullopt;
  return std::string(s);
}

// A capability to write ourselves, without its padding.
std::optional<std::string> written_capability(std::string_view name) {
  std::optional<std::string> s = capability(name);
  if (s) s = without_padding(*s);
  return s;
}

std::string parameterised(const std::optional<std::string>& code, int n) {
  if (!code) return {};
  const char* s = tiparm(code->c_str(), n);
  return s ? without_padding(s) : std::string();
}

int escape_delay_ms() {
  // The user's ESCDELAY stands; a short default otherwise, long enough for the
  // rest of a sequence to arrive from a local terminal or over a network.
  if (const char* env = std::getenv("ESCDELAY")) {
    char* end = nullptr;
    const long ms = std::strtol(env, &end, 10);
    if (end != env && *end == '\0' && ms >= 0 && ms <= 10000) return static_cast<int>(ms);
  }
  return kDefaultEscapeDelayMs;
}

TextCodes text_codes(int colors) {
  TextCodes codes;
  codes.reset = written_capability("sgr0").value_or("");
  codes.bold = written_capability("bold").value_or("");
  codes.blink = written_capability("blink").value_or("");
  codes.clear_to_end = written_capability("el").value_or("");
  if (colors >= 8) {
    std::optional<std::string> setaf = written_capability("setaf");
    std::optional<std::string> setab = written_capability("setab");
    if (setaf && setab) {
      codes.foreground = [setaf](int c) { return parameterised(setaf, c); };
      codes.background = [setab](int c) { return parameterised(setab, c); };
    }
  }
  std::optional<std::string> cuu = written_capability("cuu");
  std::optional<std::string> cuf = written_capability("cuf");
  if (cuu) codes.up = [cuu](int n) { return parameterised(cuu, n); };
  if (cuf) codes.right = [cuf](int n) { return parameterised(cuf, n); };
  return codes;
}

bool utf8_locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Copies bytes into a handler's fixed buffer; a sequence cut short would be
// worse than none.
template <std::size_t N>
std::size_t keep_for_handler(char (&buffer)[N], const std::string& bytes) {
  if (bytes.size() > N) return 0;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return bytes.size();
}

}  // namespace

struct TerminalSession::Parts {
  SCREEN* screen = nullptr;                          // the screen library's state
  int colors = 0;                                    // colours of the terminal
  bool utf8 = false;                                 // the locale shows Unicode
  int wake_pipe[2] = {-1, -1};                       // written on SIGWINCH, read by the keyboard
  HandlerState handlers;                             // what the signal handlers read
  std::string shape_reset;                           // the cursor's shape as the user had it; "" if none
  std::string meta_reset;                            // mode 1036 as the user had it; "" if untouched
  std::unique_ptr<TerminalDisplay> display;
  std::unique_ptr<TerminalKeyboard> keyboard;
  std::unique_ptr<TerminalBell> bell;
  std::vector<std::pair<int, struct sigaction>> previous;  // handlers to put back
  bool lines_follow = false;                         // the end leaves the cursor below the final screen
};

namespace {

using Parts = TerminalSession::Parts;

void install(Parts& parts, int signal_number, void (*handler)(int), int flags, bool only_over_default) {
  struct sigaction old {};
  sigaction(signal_number, nullptr, &old);
  // A handler someone else installed (a sanitizer's, say) is left alone.
  if (only_over_default && old.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  parts.previous.emplace_back(signal_number, old);
}

// Undoes what start did: the handlers, the pointer to their state, the pipes.
void release(Parts& p) {
  set_ending_first_action(nullptr);
  set_ending_last_resort(nullptr);
  alarm(0);
  for (auto it = p.previous.rbegin(); it != p.previous.rend(); ++it) sigaction(it->first, &it->second, nullptr);
  p.previous.clear();
  g_state.store(nullptr);
  for (int fd : {p.wake_pipe[0], p.wake_pipe[1], p.handlers.null_fd}) {
    if (fd >= 0) close(fd);
  }
  p.wake_pipe[0] = p.wake_pipe[1] = p.handlers.null_fd = -1;
}

bool open_pipes(Parts& p, std::string& error) {
  p.handlers.have_shell = tcgetattr(STDIN_FILENO, &p.handlers.shell) == 0;
  p.handlers.null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (p.handlers.null_fd < 0 || pipe2(p.wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot start the terminal: ") + std::strerror(errno);
    return false;
  }
  p.handlers.wake_fd = p.wake_pipe[1];
  struct stat out {};
  struct stat err {};
  p.handlers.stderr_too = isatty(STDERR_FILENO) && fstat(STDOUT_FILENO, &out) == 0 &&
                          fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
  g_state.store(&p.handlers);
  return true;
}

// The screen library on the terminal; false (with the reason) when it cannot drive it.
bool start_screen(Parts& p, std::string& error) {
  p.screen = newterm(nullptr, stdout, stdin);
  // A terminal that cannot place the cursor (TERM=dumb) would show the
  // screen's texts run together: refused like an unknown one.
  if (p.screen == nullptr || !capability("cup").has_value()) {
    const bool known = p.screen != nullptr;
    if (p.screen != nullptr) {
      endwin();
      delscreen(p.screen);
      p.screen = nullptr;
    }
    // Why, and the ways on: the right TERM, or a run that needs no screen.
    const char* term = std::getenv("TERM");
    error = std::string("cannot drive this terminal (TERM=") + (term ? term : "") + "): " +
            (known ? "it cannot place the cursor" : "the terminfo database has no entry for it") +
            "; set TERM to the terminal's name, or run with --frontend=lines or unattended with --keys FILE";
    return false;
  }
  if (has_colors()) {
    start_color();
    // Pair 0 as the terminal's own colours: every cell has a pair of its own,
    // and the screen library's reset after each update then costs no colour codes.
    use_default_colors();
    p.colors = COLORS;
  }
  return true;
}

// Raw mode; the number of bytes typed before it, which went through the
// driver's line mode.
std::size_t enter_raw_mode() {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  curs_set(0);
  // Every byte as typed: no CR to LF, no flow control (Ctrl+S and Ctrl+Q are keys).
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF));
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  int typed_ahead = 0;
  if (ioctl(STDIN_FILENO, FIONREAD, &typed_ahead) != 0 || typed_ahead < 0) typed_ahead = 0;
  return static_cast<std::size_t>(typed_ahead);
}

// What the end and the handlers write to give the terminal back: its modes,
// the cursor's shape as the terminal reported it (shape 0, "the user's
// configured shape", where it did not: Se is no help, as xterm's and tmux's
// entries give a steady block there), and Alt as the user had it.
void prepare_restore(Parts& p, const TerminalReplies& replies) {
  const std::optional<std::string> shape = capability("Ss");
  p.shape_reset = replies.cursor_shape ? cursor_shape_code(*replies.cursor_shape) : parameterised(shape, 0);
  // Alt as an ESC prefix while the program runs, where the terminal has the mode and it is off.
  if (replies.meta_sends_escape == 2) {
    constexpr std::string_view kMetaOn = "\033[?1036h";
    [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, kMetaOn.data(), kMetaOn.size());
    p.meta_reset = "\033[?1036l";
  }
  std::string bytes = "\x18";  // CAN: ends any sequence the program was writing
  for (const char* name : {"sgr0", "rmkx", "cnorm", "rmcup"}) {
    if (std::optional<std::string> s = written_capability(name)) bytes += *s;
  }
  bytes += p.meta_reset;
  p.handlers.restore_length = keep_for_handler(p.handlers.restore, bytes);
  p.handlers.shape_restore_length = keep_for_handler(p.handlers.shape_restore, p.shape_reset);
}

void install_handlers(Parts& p) {
  for (int s : kQuitSignals) install(p, s, on_dying_signal, SA_RESETHAND, false);
  for (int s : kFatalSignals) install(p, s, on_dying_signal, SA_RESETHAND, true);
  install(p, SIGALRM, on_output_deadline, SA_RESTART, false);
  set_ending_last_resort(restore_in_handler);
  set_ending_first_action(arm_output_deadline);
}

// Lays the screen out for the terminal's size now, once per resize.
void follow_terminal_size(Parts& p) {
  if (p.handlers.resized == 0) return;
  p.handlers.resized = 0;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    p.display->resize(size.ws_row, size.ws_col);
  }
}

// The one place the display and the keyboard are wired to the session.
TerminalHooks make_hooks(Parts& p) {
  TerminalHooks hooks;
  // A resize is followed while a key is awaited and, as the program works
  // without waiting (a transfer), before the next thing is shown.
  hooks.follow_size = [&p] { follow_terminal_size(p); };
  hooks.screen_hidden = [&p] { return !p.display->fits(); };
  hooks.first_shape_change = [&p] { p.handlers.shape_changed = 1; };
  hooks.writing = [&p](bool now) { p.handlers.writing = now ? 1 : 0; };
  return hooks;
}

void make_devices(Parts& p, const TerminalSettings& settings, const TerminalReplies& replies,
                  std::size_t typed_ahead) {
  // The display keeps the pointer: the string lives in the terminal's entry until delscreen.
  const char* shape_code = capability("Ss") ? tigetstr("Ss") : nullptr;
  const TerminalHooks hooks = make_hooks(p);
  const DisplayLook look{p.colors, p.utf8, shape_code, settings.progress};
  p.display = std::make_unique<TerminalDisplay>(look, hooks);
  KeyDecoder decoder(key_sequences(capability), escape_delay_ms(), p.utf8);
  p.keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO, p.wake_pipe[0], std::move(decoder), hooks);
  p.bell = std::make_unique<TerminalBell>(hooks);
  p.keyboard->take_early_input(replies.keys, typed_ahead);
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::start(std::string& error, const TerminalSettings& settings) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal for the full screen (or run with --frontend=lines, or unattended with --keys FILE)";
    return nullptr;
  }
  std::setlocale(LC_ALL, "");
  auto parts = std::make_unique<Parts>();
  parts->utf8 = utf8_locale();
  if (!open_pipes(*parts, error)) {
    release(*parts);
    return nullptr;
  }
  // Ours before the screen library starts, so it installs no resize handler of its own.
  install(*parts, SIGWINCH, on_resize_signal, SA_RESTART, false);
  if (!start_screen(*parts, error)) {
    release(*parts);
    return nullptr;
  }
  const std::size_t typed_ahead = enter_raw_mode();
  // Asked once raw, so that the replies are neither echoed nor held for a line;
  // only where the entry can set the cursor's shape: older terminals (the
  // Linux console, a VT220) may show a query they do not know as text.
  const TerminalReplies replies =
      capability("Ss") ? ask_terminal(STDIN_FILENO, STDOUT_FILENO, kRepliesWaitMs) : TerminalReplies{};
  prepare_restore(*parts, replies);
  install_handlers(*parts);
  make_devices(*parts, settings, replies, typed_ahead);
  return std::unique_ptr<TerminalSession>(new TerminalSession(std::move(parts)));
}

TerminalSession::TerminalSession(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

namespace {

// The terminal is gone (hung up, or it stopped reading as the program
// ended): nothing more goes to it, and only the modes are put back.
void end_silently(Parts& p) {
  dup2(p.handlers.null_fd, STDOUT_FILENO);
  if (p.handlers.stderr_too) dup2(p.handlers.null_fd, STDERR_FILENO);
  endwin();
  if (p.handlers.have_shell) tcsetattr(STDIN_FILENO, TCSANOW, &p.handlers.shell);
}

// The screen library's end, then the final screen on the normal screen.
void end_with_final_screen(Parts& p) {
  p.handlers.writing = 1;
  // A terminal that stopped reading holds the end up at most this long.
  if (ending_signal() != 0) alarm(kStalledTerminalSeconds);
  const TextCodes codes = text_codes(p.colors);
  // The alternate screen is left empty: tmux reflows it to the size it had
  // when it was entered as it leaves it, and rows drawn wider than that
  // (after a resize) would come back over the final screen.
  if (capability("smcup")) {
    clear();
    refresh();
  }
  curs_set(1);
  endwin();
  std::string text = p.meta_reset;
  if (p.display->has_shown()) {
    text += final_screen_text(p.display->cells(), p.display->cursor(), p.colors, p.utf8, COLS, codes);
    text += written_capability("cnorm").value_or("");
    // Lines said after the end (the log held back, the program's last
    // words) start on a line of their own under the screen, not over it.
    if (p.lines_follow) {
      for (int row = p.display->cursor().row; row <= kScreenRows; ++row) text += "\r\n";
    }
  }
  // After cnorm, which in xterm's entry also stops the cursor's blinking.
  if (p.display->shape_changed()) text += p.shape_reset;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  alarm(0);
  p.handlers.writing = 0;
  // Also where the screen library could not (its output cut short went to /dev/null).
  if (p.handlers.have_shell) tcsetattr(STDIN_FILENO, TCSANOW, &p.handlers.shell);
}

// The terminal hung up, though its SIGHUP has not come (a shell that got it
// first passes it on later): a hung-up terminal refuses every call with EIO.
bool terminal_closed() {
  termios modes{};
  return tcgetattr(STDOUT_FILENO, &modes) != 0 && errno == EIO;
}

}  // namespace

TerminalSession::~TerminalSession() {
  Parts& p = *parts_;
  set_ending_last_resort(nullptr);
  if (terminal_hung_up() || p.handlers.muted != 0 || terminal_closed()) {
    end_silently(p);
  } else {
    // The final screen is cut to the terminal's width as it is now.
    follow_terminal_size(p);
    end_with_final_screen(p);
  }
  delscreen(p.screen);
  release(p);
}

void TerminalSession::lines_follow() { parts_->lines_follow = true; }

bool shares_dialogue_terminal(int fd) {
  struct stat mine {};
  struct stat dialogue {};
  if (!isatty(fd) || !isatty(STDOUT_FILENO)) return false;
  if (fstat(fd, &mine) != 0 || fstat(STDOUT_FILENO, &dialogue) != 0) return false;
  return mine.st_rdev == dialogue.st_rdev;
}

Display& TerminalSession::display() { return *parts_->display; }
Keyboard& TerminalSession::keyboard() { return *parts_->keyboard; }
Bell& TerminalSession::bell() { return *parts_->bell; }
