#pragma once
// A text's pieces read by a thread of its own, one piece ahead of the
// parse that takes them: a check of a large file then costs its parse, not
// its parse and its reads one after the other. The reads stop at the
// text's end, a failed read, an ending signal, or when the parse is done.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "host/keys/response_parser.h"
#include "host/keys/response_text.h"

class ReadAhead {
 public:
  // Reads text from its start up to its end or limit bytes, piece bytes at
  // a time. Without a thread (a text of one piece, or none can be made)
  // each piece is read when it is asked for.
  ReadAhead(ResponseText& text, std::uint64_t limit, std::size_t piece);
  // Stops the reads and waits for the one under way.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // What the next piece brought: its parse, a failed read, or a signal.
  struct Step {
    int read_error = 0;  // the errno of a failed read
    int signal = 0;      // the ending signal that stopped the reads
  };
  // Waits for the next piece and parses it after the bytes the last parse
  // left untaken (a check: no steps).
  Step step(ResponseParser& parser);
  // The bytes given to the parse so far.
  std::uint64_t offset() const { return offset_; }

 private:
  // A piece's buffer: the bytes a parse may leave untaken, then the piece.
  static constexpr std::size_t kRoom = ResponseParser::kLongestToken;
  struct Slot {
    std::unique_ptr<char[]> buffer;
    std::int64_t count = 0;  // bytes read, 0 at the end, minus the errno of a failed read
    int signal = 0;          // no read made: this ending signal came first
    bool filled = false;     // read, and not yet given back by the parse
  };
  void read_into(Slot& slot, std::uint64_t at);
  void read_pieces();
  Slot& take(std::size_t index);
  void give_back(std::size_t index);

  ResponseText& text_;
  const std::uint64_t limit_;
  const std::size_t piece_;
  std::array<Slot, 2> slots_;
  std::size_t next_ = 0;          // the slot the parse takes next
  std::size_t held_ = 0;          // bytes the last parse left, at the end of the other slot
  const char* left_ = nullptr;    // where they stand
  std::uint64_t offset_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;  // the reads are to stop
  bool ended_ = false;     // the thread read its last piece
  std::thread reader_;  // last: it starts once everything above is made
};
