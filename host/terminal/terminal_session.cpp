#include "host/terminal/terminal_session.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
// term.h names every capability as a macro; these clash with ordinary words below.
#undef bell
#undef columns
#undef lines
#include <termios.h>
#include <unistd.h>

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
#include "host/terminal/terminal_keyboard.h"

namespace {

// What a signal handler needs, set up before the handlers are installed:
// only async-signal-safe calls touch these.
int g_wake_pipe[2] = {-1, -1};  // written on SIGWINCH, read by the keyboard
termios g_shell_termios{};      // the terminal's modes before the program
bool g_have_shell_termios = false;
char g_restore[1024];           // bytes that give the terminal back its modes
std::size_t g_restore_length = 0;
char g_shape_restore[64];       // bytes that give the cursor back the user's shape
std::size_t g_shape_restore_length = 0;
volatile std::sig_atomic_t g_shape_changed = 0;  // the program has set the cursor's shape

// Ends the process at once; a handler returns to the default, so the signal
// then takes its ordinary course (and exit status). SIGTERM, SIGINT and
// SIGHUP are not among them: the program acts on those itself (EndingSignal).
constexpr int kQuitSignals[] = {SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile std::sig_atomic_t g_resized = 0;  // the terminal changed size since the display last followed

void on_resize_signal(int) {
  const int saved = errno;
  g_resized = 1;
  const char c = 'r';
  [[maybe_unused]] ssize_t n = write(g_wake_pipe[1], &c, 1);
  errno = saved;
}

// The terminal's modes and screen back, from inside a handler.
void restore_in_handler() {
  [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, g_restore, g_restore_length);
  if (g_shape_changed != 0) n = write(STDOUT_FILENO, g_shape_restore, g_shape_restore_length);
  if (g_have_shell_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_termios);
}

void on_dying_signal(int signal_number) {
  remove_remembered_files();
  restore_in_handler();
  // SA_RESETHAND has put the default back: the signal, delivered again once
  // this returns, ends the process as it would have.
  raise(signal_number);
}

std::optional<std::string> capability(std::string_view name) {
  const std::string n(name);
  char* s = tigetstr(n.c_str());
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return std::nullopt;
  return std::string(s);
}

std::string parameterised(const std::optional<std::string>& code, int n) {
  if (!code) return {};
  const char* s = tiparm(code->c_str(), n);
  return s ? std::string(s) : std::string();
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

void build_restore_bytes() {
  std::string bytes = "\x18";  // CAN: ends any sequence the program was writing
  for (const char* name : {"sgr0", "rmkx", "cnorm", "rmcup"}) {
    if (std::optional<std::string> s = capability(name)) bytes += *s;
  }
  g_restore_length = std::min(bytes.size(), sizeof g_restore);
  std::memcpy(g_restore, bytes.data(), g_restore_length);
}

TextCodes text_codes(int colors) {
  TextCodes codes;
  codes.reset = capability("sgr0").value_or("");
  codes.bold = capability("bold").value_or("");
  codes.blink = capability("blink").value_or("");
  codes.clear_to_end = capability("el").value_or("");
  if (colors >= 8) {
    std::optional<std::string> setaf = capability("setaf");
    std::optional<std::string> setab = capability("setab");
    if (setaf && setab) {
      codes.foreground = [setaf](int c) { return parameterised(setaf, c); };
      codes.background = [setab](int c) { return parameterised(setab, c); };
    }
  }
  std::optional<std::string> cuu = capability("cuu");
  std::optional<std::string> cuf = capability("cuf");
  if (cuu) codes.up = [cuu](int n) { return parameterised(cuu, n); };
  if (cuf) codes.right = [cuf](int n) { return parameterised(cuf, n); };
  return codes;
}

// VEZOVODA_KEY_WAIT_MARKER=1: a test harness wants to know when a key is awaited.
bool announce_key_waits() {
  const char* value = std::getenv("VEZOVODA_KEY_WAIT_MARKER");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

bool utf8_locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Lays the screen out for the terminal's size now, once per resize.
void follow_terminal_size(TerminalDisplay& display) {
  if (g_resized == 0) return;
  g_resized = 0;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    display.resize(size.ws_row, size.ws_col);
  }
}

}  // namespace

struct TerminalSession::Parts {
  SCREEN* screen = nullptr;                          // the screen library's state
  int colors = 0;                                    // colours of the terminal
  bool utf8 = false;                                 // the locale shows Unicode
  std::string shape_reset;                           // the cursor's shape as the user had it; "" if none
  std::unique_ptr<TerminalDisplay> display;
  std::unique_ptr<TerminalKeyboard> keyboard;
  TerminalBell bell;
  std::vector<std::pair<int, struct sigaction>> previous;  // handlers to put back
};

namespace {

void install(TerminalSession::Parts& parts, int signal_number, void (*handler)(int), int flags,
             bool only_over_default) {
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

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::start(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal (or give --keys FILE)";
    return nullptr;
  }
  std::setlocale(LC_ALL, "");
  auto parts = std::make_unique<Parts>();
  parts->utf8 = utf8_locale();

  g_have_shell_termios = tcgetattr(STDIN_FILENO, &g_shell_termios) == 0;
  if (pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  // Ours before the screen library starts, so it installs no resize handler of its own.
  install(*parts, SIGWINCH, on_resize_signal, SA_RESTART, false);

  parts->screen = newterm(nullptr, stdout, stdin);
  // A terminal that cannot place the cursor (TERM=dumb) would show the
  // screen's texts run together: refused like an unknown one.
  const bool placeable = parts->screen != nullptr && capability("cup").has_value();
  if (!placeable) {
    if (parts->screen != nullptr) {
      endwin();
      delscreen(parts->screen);
      parts->screen = nullptr;
    }
    const char* term = std::getenv("TERM");
    error = std::string("cannot drive this terminal (TERM=") + (term ? term : "") + ")";
    for (auto& [number, old] : parts->previous) sigaction(number, &old, nullptr);
    close(g_wake_pipe[0]);
    close(g_wake_pipe[1]);
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
    return nullptr;
  }
  if (has_colors()) {
    start_color();
    // Pair 0 as the terminal's own colours: every cell has a pair of its own,
    // and the screen library's reset after each update then costs no colour codes.
    use_default_colors();
    parts->colors = COLORS;
  }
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
  // Keys typed before this point went through the driver's line mode.
  int typed_ahead = 0;
  if (ioctl(STDIN_FILENO, FIONREAD, &typed_ahead) != 0 || typed_ahead < 0) typed_ahead = 0;

  build_restore_bytes();
  for (int s : kQuitSignals) install(*parts, s, on_dying_signal, SA_RESETHAND, false);
  for (int s : kFatalSignals) install(*parts, s, on_dying_signal, SA_RESETHAND, true);
  set_ending_last_resort(restore_in_handler);

  std::optional<std::string> shape = capability("Ss");
  // The display keeps the pointer: the string lives in the terminal's entry until delscreen.
  const char* shape_code = nullptr;
  if (shape) shape_code = tigetstr("Ss");
  // Shape 0 is "the user's configured shape". Se is no help: xterm's and
  // tmux's entries give a steady block there, whatever the user had.
  parts->shape_reset = parameterised(shape, 0);
  g_shape_changed = 0;
  // A sequence cut short would be worse than none.
  g_shape_restore_length = parts->shape_reset.size() <= sizeof g_shape_restore ? parts->shape_reset.size() : 0;
  std::memcpy(g_shape_restore, parts->shape_reset.data(), g_shape_restore_length);
  parts->display = std::make_unique<TerminalDisplay>(parts->colors, parts->utf8, shape_code);
  parts->display->on_first_shape_change([] { g_shape_changed = 1; });

  KeyDecoder decoder(key_sequences(capability), escape_delay_ms(), parts->utf8);
  TerminalDisplay* display = parts->display.get();
  // A resize is followed while a key is awaited and, as the program works
  // without waiting (a transfer), before the next thing is shown.
  display->follow_size_with([display] { follow_terminal_size(*display); });
  parts->keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO, g_wake_pipe[0], std::move(decoder),
                                                       [display] { follow_terminal_size(*display); },
                                                       announce_key_waits());
  parts->keyboard->hold_keys_while([display] { return !display->fits(); });
  parts->keyboard->take_typed_ahead(static_cast<std::size_t>(typed_ahead));
  return std::unique_ptr<TerminalSession>(new TerminalSession(std::move(parts)));
}

TerminalSession::TerminalSession(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

namespace {

// The screen library's end on a terminal that is gone: its farewell goes
// nowhere, and only the modes are put back.
void end_silently() {
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere >= 0) {
    dup2(nowhere, STDOUT_FILENO);
    close(nowhere);
  }
  endwin();
  if (g_have_shell_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_termios);
}

// The screen library's end, then the final screen on the normal screen.
void end_with_final_screen(TerminalSession::Parts& p) {
  const TextCodes codes = text_codes(p.colors);
  curs_set(1);
  endwin();
  if (p.display->shape_changed()) std::fputs(p.shape_reset.c_str(), stdout);
  if (p.display->has_shown()) {
    std::string text = final_screen_text(p.display->cells(), p.display->cursor(), p.colors, p.utf8,
                                         COLS, codes);
    text += capability("cnorm").value_or("");
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  std::fflush(stdout);
}

}  // namespace

TerminalSession::~TerminalSession() {
  Parts& p = *parts_;
  set_ending_last_resort(nullptr);
  if (terminal_hung_up()) {
    end_silently();
  } else {
    // The final screen is cut to the terminal's width as it is now.
    follow_terminal_size(*p.display);
    end_with_final_screen(p);
  }
  delscreen(p.screen);
  for (auto it = p.previous.rbegin(); it != p.previous.rend(); ++it) {
    sigaction(it->first, &it->second, nullptr);
  }
  close(g_wake_pipe[0]);
  close(g_wake_pipe[1]);
  g_wake_pipe[0] = g_wake_pipe[1] = -1;
}

Display& TerminalSession::display() { return *parts_->display; }
Keyboard& TerminalSession::keyboard() { return *parts_->keyboard; }
Bell& TerminalSession::bell() { return parts_->bell; }
