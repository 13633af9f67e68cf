#include "host/terminal/terminal_replies.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>

#include "host/signals/sleeping_clock.h"

namespace {

constexpr char kEsc = '\x1b';

// One reply at the start of bytes: its length, 0 when none starts there.
struct Reply {
  std::size_t length = 0;
  bool whole = false;  // the reply's last byte has come
};

// ESC P ... ESC \ : a device control string (the DECRQSS reply).
Reply control_string_at(std::string_view s) {
  if (s.size() < 2 || s[0] != kEsc || s[1] != 'P') return {};
  const std::size_t end = s.find("\033\\", 2);
  if (end == std::string_view::npos) return {s.size(), false};
  return {end + 2, true};
}

// ESC [ ? params... final: a private CSI reply (DECRPM ends in $ y, DA1 in c).
Reply private_csi_at(std::string_view s) {
  if (s.size() < 3 || s[0] != kEsc || s[1] != '[' || s[2] != '?') return {};
  for (std::size_t i = 3; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x40 && b <= 0x7E) return {i + 1, true};
    if (b < 0x20 || b > 0x3F) return {};  // not a reply: leave it to the keys
  }
  return {s.size(), false};
}

// "1$r2 q" (xterm's form for a valid request; some put 0 there): the shape.
std::optional<int> shape_of(std::string_view body) {
  const std::size_t r = body.find("$r");
  if (r == std::string_view::npos || !body.ends_with(" q")) return std::nullopt;
  const std::string_view digits = body.substr(r + 2, body.size() - r - 4);
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  int n = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n <= 6 ? std::optional<int>(n) : std::nullopt;
}

// "?1036;2$y": the state of mode 1036.
std::optional<int> meta_state_of(std::string_view reply) {
  constexpr std::string_view kHead = "\033[?1036;";
  if (!reply.starts_with(kHead) || !reply.ends_with("$y") || reply.size() != kHead.size() + 3) return std::nullopt;
  const char c = reply[kHead.size()];
  if (c < '0' || c > '4') return std::nullopt;
  return c - '0';
}

void take_reply(std::string_view reply, TerminalReplies& out) {
  if (reply[1] == 'P') {
    if (std::optional<int> shape = shape_of(reply.substr(2, reply.size() - 4))) out.cursor_shape = shape;
  } else if (reply.ends_with("$y")) {
    if (std::optional<int> state = meta_state_of(reply)) out.meta_sends_escape = state;
  } else if (reply.ends_with("c")) {
    out.complete = true;
  }
}

}  // namespace

TerminalReplies parse_replies(std::string_view bytes) {
  TerminalReplies out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::string_view rest = bytes.substr(at);
    Reply reply = control_string_at(rest);
    if (reply.length == 0) reply = private_csi_at(rest);
    if (reply.length == 0) {
      out.keys += bytes[at++];
      continue;
    }
    // A reply cut short is dropped, never typed as keys.
    if (reply.whole) take_reply(rest.substr(0, reply.length), out);
    at += reply.length;
  }
  return out;
}

TerminalReplies ask_terminal(int input_fd, int output_fd, int wait_ms) {
  std::string_view queries = kStartQueries;
  while (!queries.empty()) {
    const ssize_t n = ::write(output_fd, queries.data(), queries.size());
    if (n <= 0 && errno != EINTR) return {};
    if (n > 0) queries.remove_prefix(static_cast<std::size_t>(n));
  }
  std::string bytes;
  const std::int64_t until = steady_now_ms() + wait_ms;
  for (std::int64_t now = steady_now_ms(); now < until; now = steady_now_ms()) {
    pollfd fd{input_fd, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(until - now)) <= 0) continue;
    char buffer[256];
    const ssize_t n = ::read(input_fd, buffer, sizeof buffer);
    if (n <= 0) break;  // the end of input is the keyboard's to find
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (parse_replies(bytes).complete) break;
  }
  return parse_replies(bytes);
}

std::string cursor_shape_code(int shape) { return "\033[" + std::to_string(shape) + " q"; }
