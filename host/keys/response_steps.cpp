// Checking a response text in one pass and playing it in a second.

#include "host/keys/response_steps.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "host/keys/read_ahead.h"
#include "platform/ending_signal.h"
#include "platform/keyboard.h"

// Takes a text through the parser twice: a check that yields the first error or the byte and key
// counts, then a second parse from offset 0 that hands out steps a piece at a time. The second
// pass stops at the byte count the check found, and a parse error or failed read there surfaces as
// KeyboardClosed.
PieceReader::PieceReader(ResponseText& text, std::uint64_t limit, std::size_t piece)
    : text_(text), limit_(limit), piece_(piece), buffer_(std::make_unique_for_overwrite<char[]>(piece + ResponseParser::kLongestToken)) {}

int PieceReader::step(ResponseParser& parser, std::vector<ScriptStep>* steps) {
  const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(piece_, limit_ - offset_));
  // The read lands behind the held bytes; as parse leaves at most kLongestToken of them, a full
  // piece still fits the buffer.
  const std::int64_t count = room == 0 ? 0 : text_.read_at(buffer_.get() + held_, room, offset_);
  if (count < 0) return static_cast<int>(-count);
  offset_ += static_cast<std::uint64_t>(count);
  // Reaching the limit marks the last piece at once; a text that ends sooner shows it by a read of
  // 0 bytes.
  const bool last = count == 0 || offset_ == limit_;
  const std::size_t have = held_ + static_cast<std::size_t>(count);
  const std::size_t taken = parser.parse(std::string_view(buffer_.get(), have), last, steps);
  held_ = have - taken;
  // The cut token moves to the front, where the next parse must find it; the ranges may overlap,
  // hence memmove.
  std::memmove(buffer_.get(), buffer_.get() + taken, held_);
  return 0;
}

ResponseCheck check_response_text(ResponseText& text, std::uint64_t limit, std::size_t piece) {
  ResponseCheck check;
  ResponseParser parser;
  ReadAhead reader(text, limit, piece);
  while (!parser.finished()) {
    check.signal = ending_signal();
    if (check.signal != 0) return check;
    const ReadAhead::Step step = reader.step(parser);
    check.signal = step.signal;
    check.read_error = step.read_error;
    // Stopped this way, bytes and keys stay 0 and error stays empty.
    if (check.signal != 0 || check.read_error != 0) return check;
  }
  check.error = parser.error();
  check.bytes = reader.offset();
  check.keys = parser.keys();
  return check;
}

ResponseSteps::ResponseSteps(std::unique_ptr<ResponseText> text, const ResponseCheck& check, std::size_t piece)
    : text_(std::move(text)), reader_(*text_, check.bytes, piece), keys_(check.keys) {}

bool ResponseSteps::next(ScriptStep& step) {
  // A loop, since a piece may hold no step at all, such as one inside a long comment.
  while (at_ == steps_.size()) {
    if (parser_.finished()) {
      // Tested only once steps_ is used up, so steps parsed ahead of the error are still played.
      if (const auto& error = parser_.error()) {
        throw KeyboardClosed("the response file changed after it was checked (" + describe(*error) + ")");
      }
      return false;
    }
    steps_.clear();
    at_ = 0;
    if (const int error = reader_.step(parser_, &steps_); error != 0) {
      throw KeyboardClosed(std::string("cannot read the response file: ") + std::strerror(error));
    }
  }
  step = steps_[at_++];
  return true;
}

ResponseTextSteps response_text_steps(std::string text, std::size_t piece) {
  ResponseTextSteps result;
  // In memory the whole text is one piece to check.
  ResponseParser parser;
  parser.parse(text, true, nullptr);
  if (parser.error()) {
    result.error = parser.error();
    return result;
  }
  ResponseCheck check;
  // The size is taken before text is moved from below.
  check.bytes = text.size();
  check.keys = parser.keys();
  result.steps = std::make_unique<ResponseSteps>(std::make_unique<MemoryText>(std::move(text)), check, piece);
  return result;
}
