// The noted ending signal: one lock-free atomic, so that the handler may set it.

#include "platform/ending_signal.h"

#include <atomic>

namespace {

std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler sets it");

}  // namespace

int ending_signal() { return g_signal.load(); }

void stop_if_ending_signal() {
  if (const int number = g_signal.load(); number != 0) throw EndingSignal{number};
}

bool note_ending_signal(int number) {
  // One step: a second signal arriving inside the first one's handler must
  // not pass for the first, nor be overwritten by it.
  int none = 0;
  return g_signal.compare_exchange_strong(none, number);
}

void forget_ending_signal() { g_signal.store(0); }
