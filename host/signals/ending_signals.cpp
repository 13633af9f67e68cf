// The ending signals: noted by the handler, acted on by the program.

#include "host/signals/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Touched by the handler: only lock-free atomics and async-signal-safe calls.
// File-scope because a handler can reach nothing else.
int g_pipe[2] = {-1, -1};
// Set by the program while the handlers are installed, so an atomic.
std::atomic<void (*)()> g_last_resort{nullptr};
std::atomic<void (*)()> g_first_action{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free, "the signal handler reads it");
struct sigaction g_previous[std::size(kEndingSignals)];
std::atomic<void (*)(int)> g_last_line{nullptr};

// The files to remove on a hard end. A slot is free (0), being filled or
// emptied (1: the handler leaves it), or in use (2).
constexpr int kRemovalSlots = 64;
constexpr std::size_t kLongestName = 255;
struct RemovalSlot {
  std::atomic<int> state{0};
  int folder_fd = -1;
  char name[kLongestName + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");
RemovalSlot g_removals[kRemovalSlots];

void on_ending_signal(int number) {
  const int saved = errno;
  if (!note_ending_signal(number)) {
    // Asked again while the first is acted on: the program may be stuck in
    // a call that does not return; end now, as the signal would have.
    remove_remembered_files();
    if (void (*restore)() = g_last_resort.load(); restore != nullptr) restore();
    if (void (*write_line)(int) = g_last_line.load(); write_line != nullptr) write_line(number);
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

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : kEndingSignals) sigaddset(&set, number);
  return set;
}

}  // namespace

EndingSignalScope::EndingSignalScope() {
  // Signals held since an earlier run's end were meant for that run.
  const sigset_t set = ending_signal_set();
  const timespec now{0, 0};
  while (sigtimedwait(&set, nullptr, &now) > 0) {
  }
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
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

void set_ending_last_line(void (*write_line)(int signal_number)) { g_last_line.store(write_line); }

int remember_file_to_remove(int folder_fd, const char* name) {
  const std::size_t length = std::strlen(name);
  if (length > kLongestName) return -1;
  for (int i = 0; i < kRemovalSlots; ++i) {
    RemovalSlot& slot = g_removals[i];
    int expected = 0;
    if (!slot.state.compare_exchange_strong(expected, 1)) continue;
    slot.folder_fd = folder_fd;
    std::memcpy(slot.name, name, length + 1);
    slot.state.store(2);
    return i;
  }
  return -1;
}

void forget_file_to_remove(int slot) {
  if (slot < 0 || slot >= kRemovalSlots) return;
  g_removals[slot].state.store(1);
  g_removals[slot].folder_fd = -1;
  g_removals[slot].state.store(0);
}

void remove_remembered_files() {
  for (RemovalSlot& slot : g_removals) {
    if (slot.state.load() == 2) unlinkat(slot.folder_fd, slot.name, 0);
  }
}

void set_ending_first_action(void (*act)()) { g_first_action.store(act); }

int ending_signal_fd() { return g_pipe[0]; }

void hold_ending_signals_to_exit() {
  const sigset_t set = ending_signal_set();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool terminal_hung_up() { return ending_signal() == SIGHUP; }
