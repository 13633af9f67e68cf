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
  int shape = 0;  // libvterm's VTERM_PROP_CURSORSHAPE: 1 block, 2 underline; 0 not set
};

struct RunOptions {
  int rows = 25;
  int columns = 80;
  std::vector<std::string> arguments;        // after the program name
  std::string directory;                     // working folder; empty: the current one
  std::vector<std::string> environment;      // NAME=VALUE over a small clean environment (TERM, LANG...)
  std::string typed_before_start;            // keys already typed when the program starts (line mode)
  std::string program;                       // the binary to run; empty: the program under test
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
  // Sends text and waits for the program to ask for the next key.
  void type(std::string_view bytes, Deadline deadline = kDefaultDeadline);
  // Sends the program a signal.
  void send_signal(int signal_number);
  // Closes the terminal under the program, as a closed window or lost line does.
  void hang_up();
  // The terminal changes size, as a window does.
  void resize(int rows, int columns);

  // Reads output until cond holds or the deadline passes; true if it held.
  bool wait_for(const std::function<bool()>& cond, Deadline deadline = kDefaultDeadline);
  bool wait_for_text(std::string_view text, Deadline deadline = kDefaultDeadline);
  // Until the program has blocked for a key more than `count` times in all.
  bool wait_for_key_waits(int count, Deadline deadline = kDefaultDeadline);
  // The program waits for a key: the marker is the last thing it wrote.
  bool at_key_wait() const;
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
  int key_waits() const { return key_waits_; }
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

 private:
  // Reads what has come within timeout; false once the output has ended.
  bool pump(Deadline timeout);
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
  int key_waits_ = 0;            // markers "waiting for a key" seen
  std::string raw_;              // every byte the program wrote
  std::size_t marker_scan_ = 0;  // where the marker search goes on in raw_
};

// The marker the program writes before each blocking key read when
// VEZOVODA_KEY_WAIT_MARKER=1 is set: an OSC that terminals ignore.
constexpr std::string_view kKeyWaitMarker = "\x1b]7771;key-wait\x07";

}  // namespace e2e
