// Pieces of a text read one ahead of their parse, by a thread of their own.

#include "host/keys/read_ahead.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/ending_signal.h"

ReadAhead::ReadAhead(ResponseText& text, std::uint64_t limit, std::size_t piece)
    : text_(text), limit_(limit), piece_(piece) {
  // Uninitialised: a small file touches only the pages it fills.
  for (Slot& slot : slots_) slot.buffer = std::make_unique_for_overwrite<char[]>(kRoom + piece);
  // A text of one piece has nothing to read ahead of its parse.
  if (limit <= piece) return;
  // The thread takes no signal: the handlers, and every wait for a signal,
  // stay with the program's own thread.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    reader_ = std::thread(&ReadAhead::read_pieces, this);
  } catch (const std::system_error&) {
    // No thread to be had: step() reads each piece itself.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

ReadAhead::~ReadAhead() {
  if (!reader_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

// The piece from at into slot; no read at all once a signal is noted.
void ReadAhead::read_into(Slot& slot, std::uint64_t at) {
  const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(piece_, limit_ - at));
  slot.signal = ending_signal();
  slot.count = slot.signal != 0 || room == 0 ? 0 : text_.read_at(slot.buffer.get() + kRoom, room, at);
}

// The thread: each slot in turn, once the parse has given it back.
void ReadAhead::read_pieces() {
  std::uint64_t at = 0;
  for (std::size_t index = 0;; index ^= 1) {
    Slot& slot = slots_[index];
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !slot.filled; });
      if (stopping_) return;
    }
    read_into(slot, at);
    {
      const std::lock_guard lock(mutex_);
      slot.filled = true;
    }
    changed_.notify_all();
    // The end, a failed read or a signal: nothing follows it.
    if (slot.count <= 0 || slot.signal != 0) break;
    at += static_cast<std::uint64_t>(slot.count);
    if (at == limit_) break;
  }
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

ReadAhead::Slot& ReadAhead::take(std::size_t index) {
  Slot& slot = slots_[index];
  if (!reader_.joinable()) {
    read_into(slot, offset_);
    return slot;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return slot.filled || ended_; });
  // Asked again past what the reads ended on: read here, as without a thread.
  if (!slot.filled) read_into(slot, offset_);
  return slot;
}

void ReadAhead::give_back(std::size_t index) {
  if (!reader_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    slots_[index].filled = false;
  }
  changed_.notify_all();
}

ReadAhead::Step ReadAhead::step(ResponseParser& parser) {
  const std::size_t index = next_;
  Slot& slot = take(index);
  if (slot.signal != 0) return Step{0, slot.signal};
  if (slot.count < 0) return Step{static_cast<int>(-slot.count), 0};
  // The bytes the last parse left go just before the piece; then their
  // slot goes back to the reads.
  char* const start = slot.buffer.get() + kRoom - held_;
  if (held_ != 0) std::memmove(start, left_, held_);
  if (left_ != nullptr) give_back(index ^ 1);
  offset_ += static_cast<std::uint64_t>(slot.count);
  const bool last = slot.count == 0 || offset_ == limit_;
  const std::size_t have = held_ + static_cast<std::size_t>(slot.count);
  const std::size_t taken = parser.parse(std::string_view(start, have), last, nullptr);
  held_ = have - taken;
  left_ = start + taken;
  next_ = index ^ 1;
  return Step{};
}
