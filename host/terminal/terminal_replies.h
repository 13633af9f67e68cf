#pragma once
// What the program asks the terminal at the start, and the replies read back:
// the cursor's shape (DECRQSS for DECSCUSR), whether Alt is sent as an ESC
// prefix (DECRQM of xterm's mode 1036, metaSendsEscape), and the primary
// device attributes, which nearly every terminal answers and so mark the end
// of the replies. Bytes among them that are no reply are keys the user typed.

#include <optional>
#include <string>
#include <string_view>

// The three queries, in the order their replies come.
constexpr std::string_view kStartQueries =
    "\033P$q q\033\\"   // DECRQSS: the cursor's shape
    "\033[?1036$p"      // DECRQM: meta sends escape
    "\033[c";           // DA1: the end of the replies

// How long the replies may take: a terminal that answers does so at once, even over a network.
constexpr int kRepliesWaitMs = 500;

struct TerminalReplies {
  std::optional<int> cursor_shape;       // the DECSCUSR number (0-6) the terminal reported
  std::optional<int> meta_sends_escape;  // DECRPM's state of mode 1036: 1 set, 2 reset, 0 unknown...
  bool complete = false;                 // the device attributes came: no reply is still on its way
  std::string keys;                      // everything else, in the order it came
};

// Takes the replies out of the bytes read; what is left are keys.
TerminalReplies parse_replies(std::string_view bytes);

// Writes the queries to output_fd and reads input_fd until the device
// attributes come or wait_ms passes. Keys typed meanwhile are kept in keys.
TerminalReplies ask_terminal(int input_fd, int output_fd, int wait_ms);

// ESC [ N SP q: the shape a DECRQSS reply gave.
std::string cursor_shape_code(int shape);
