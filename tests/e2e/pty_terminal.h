#pragma once
// The built program in a pseudo-terminal of a chosen size, everything it
// writes fed to libvterm, the emulated screen read back. Keys go in as the
// bytes an xterm sends. Every wait is for a condition, with a deadline.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

using namespace std::chrono_literals;
using Deadline = std::chrono::milliseconds;
constexpr Deadline kDefaultDeadline = 10s;

// How often the program has gone to sleep (the kernel's count of its
// voluntary context switches): it grows once the program wakes and waits again.
using WaitMark = std::uint64_t;

// xterm's bytes for the keys the tests press.
namespace keys {
constexpr std::string_view kEnter = "\r";
constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kBackspace = "\x7f";
constexpr std::string_view kTab = "\t";
constexpr std::string_view kCtrlC = "\x03";
constexpr std::string_view kUp = "\x1b[A";
constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kRight = "\x1b[C";
constexpr std::string_view kLeft = "\x1b[D";
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kEnd = "\x1b[F";
constexpr std::string_view kIns = "\x1b[2~";
constexpr std::string_view kDel = "\x1b[3~";
constexpr std::string_view kPgUp = "\x1b[5~";
constexpr std::string_view kCtrlLeft = "\x1b[1;5D";
constexpr std::string_view kCtrlRight = "\x1b[1;5C";
constexpr std::string_view kF1 = "\x1bOP";
}  // namespace keys

// One cell of the emulated screen.
struct ScreenCell {
  std::string text;         // the character in UTF-8; " " for an empty cell
  int foreground = -1;      // terminal colour index; -1 the terminal's default
  int background = -1;
  bool blink = false;
  bool bold = false;
};

struct CursorState {
  int row = 1;  // from 1
  int column = 1;
  bool visible = true;
  int shape = 0;  // libvterm's VTERM_PROP_CURSORSHAPE: 1 block, 2 underline, 3 bar; 0 not set
  bool blink = true;
};

struct RunOptions {
  int rows = 25;
  int columns = 80;
  std::vector<std::string> arguments;        // after the program name
  std::string directory;                     // working folder; empty: the current one
  std::vector<std::string> environment;      // NAME=VALUE over a small clean environment (TERM, LANG...)
  std::string typed_before_start;            // keys already typed when the program starts (line mode)
  std::string program;                       // the binary to run; empty: the program under test
  // The terminal as the user left it before the program: bytes the emulator
  // takes first (a cursor shape, say ESC [ 6 SP q for a steady bar).
  std::string terminal_state;
  // How the terminal answers the program's queries. libvterm answers the
  // device attributes and the cursor's shape itself; mode 1036 (xterm's
  // metaSendsEscape) it does not know, so the harness answers for it.
  bool answers_queries = true;               // false: no reply to anything
  bool answers_cursor_shape = true;          // false: no reply to DECRQSS
  int meta_sends_escape = 0;                 // DECRPM's state of 1036: 0 not known, 1 set, 2 reset
  // SIGHUP blocked in the program, as for one a shell started: the shell
  // takes the hang-up's signal and passes it on later, if at all.
  bool hang_up_signal_blocked = false;
};

class PtyTerminal {
 public:
  explicit PtyTerminal(const RunOptions& options);
  ~PtyTerminal();  // ends the program if it still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Sends bytes as typed.
  void send(std::string_view bytes);
  // Esc, then a pause longer than the escape delay so it stands alone.
  void send_esc();
  // Sends text and waits for the program to have read it and to ask for the next key.
  void type(std::string_view bytes, Deadline deadline = kDefaultDeadline);
  // Sends the program a signal.
  void send_signal(int signal_number);
  // Closes the terminal under the program, as a closed window or lost line does.
  void hang_up();
  // The terminal changes size, as a window does.
  void resize(int rows, int columns);
  // The terminal stops reading what the program writes (a stalled window, a
  // frozen connection): once its buffer is full, the program's writes block.
  void stop_reading() { reading_ = false; }
  // The program is asleep in a write to the terminal.
  bool blocked_writing() const;

  // Reads output until cond holds or the deadline passes; true if it held.
  bool wait_for(const std::function<bool()>& cond, Deadline deadline = kDefaultDeadline);
  // The text anywhere on the screen, also wrapped from one row into the next.
  bool wait_for_text(std::string_view text, Deadline deadline = kDefaultDeadline);
  // The program waits for a key, as the kernel shows it: asleep in a poll
  // without a time limit, with nothing typed left unread, everything it
  // wrote read back. With a mark: a wait it went to after the mark was taken.
  // Nothing in the program tells the harness; it runs as a user runs it.
  bool waiting_for_key(std::optional<WaitMark> since = std::nullopt);
  // Until the program waits for a key (after since, when given).
  bool wait_for_key_wait(Deadline deadline = kDefaultDeadline, std::optional<WaitMark> since = std::nullopt);
  // The program's progress so far, to wait for a key wait after what comes next.
  WaitMark key_wait_mark() const;
  // Until nothing has come for `quiet`.
  void wait_settled(Deadline quiet = 200ms, Deadline deadline = kDefaultDeadline);
  // The exit status once the program has ended (128 + n for signal n).
  std::optional<int> wait_exit(Deadline deadline = kDefaultDeadline);

  // The screen as it stands, rows and columns from 1.
  std::string row_text(int row) const;         // every column, UTF-8
  std::string text_at(int row, int column, int length) const;
  ScreenCell cell(int row, int column) const;
  CursorState cursor() const { return cursor_; }
  bool on_alternate_screen() const { return alternate_screen_; }
  // The terminal's line discipline is as a shell wants it: line editing,
  // echo and the signal keys (not the program's raw mode).
  bool line_mode() const;
  int bells() const { return bells_; }
  // Bytes the program has written so far.
  std::size_t bytes_received() const { return raw_.size(); }
  const std::string& raw_output() const { return raw_; }
  int rows() const { return rows_; }
  // The program's process id; -1 once it has ended and been reaped.
  pid_t pid() const { return child_; }
  int columns() const { return columns_; }
  // The whole screen and the cursor, for a failure message.
  std::string dump() const;

  // libvterm's callbacks land here.
  void on_cursor(int row, int column, int visible);
  void on_property(int property, int value);
  void on_bell() { ++bells_; }
  // A reply of the emulator to the program, as the terminal's options shape it.
  void on_reply(std::string_view bytes);

 private:
  // Reads what has come within timeout; false once the output has ended.
  bool pump(Deadline timeout);
  // libvterm, set as the user left the terminal (RunOptions::terminal_state).
  void start_emulator(const std::string& state);
  void reap();

  int master_ = -1;              // the pseudo-terminal's master side
  pid_t child_ = -1;             // the program; -1 once reaped
  std::optional<int> status_;    // its exit status once reaped
  bool output_ended_ = false;    // the slave side is closed
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_ = 25;
  int columns_ = 80;
  CursorState cursor_;
  bool alternate_screen_ = false;
  int bells_ = 0;
  std::string raw_;              // every byte the program wrote
  bool reading_ = true;          // the program's output is read (stop_reading)
  bool answers_queries_ = true;  // see RunOptions
  bool answers_cursor_shape_ = true;
  int meta_sends_escape_ = 0;
};

}  // namespace e2e
