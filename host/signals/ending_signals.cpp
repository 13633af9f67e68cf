// The ending signals: noted by the handler, acted on by the program.

#include "host/signals/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Touched by the handler: only lock-free atomics and async-signal-safe calls.
int g_pipe[2] = {-1, -1};
// Set by the program while the handlers are installed, so an atomic.
std::atomic<void (*)()> g_last_resort{nullptr};
std::atomic<void (*)()> g_first_action{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free, "the signal handler reads it");
struct sigaction g_previous[std::size(kEndingSignals)];

void on_ending_signal(int number) {
  const int saved = errno;
  if (!note_ending_signal(number)) {
    // Asked again while the first is acted on: the program may be stuck in
    // a call that does not return; end now, as the signal would have.
    if (void (*restore)() = g_last_resort.load(); restore != nullptr) restore();
    std::signal(number, SIG_DFL);
    std::raise(number);
    errno = saved;
    return;
  }
  if (void (*act)() = g_first_action.load(); act != nullptr) act();
  if (g_pipe[1] >= 0) {
    const char c = 's';
    [[maybe_unused]] ssize_t n = write(g_pipe[1], &c, 1);
  }
  errno = saved;
}

}  // namespace

EndingSignalScope::EndingSignalScope() {
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(kEndingSignals[i], &action, &g_previous[i]);
  }
}

EndingSignalScope::~EndingSignalScope() {
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &g_previous[i], nullptr);
  }
  for (int& fd : g_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void set_ending_last_resort(void (*restore)()) { g_last_resort.store(restore); }

void set_ending_first_action(void (*act)()) { g_first_action.store(act); }

int ending_signal_fd() { return g_pipe[0]; }

bool terminal_hung_up() { return ending_signal() == SIGHUP; }
