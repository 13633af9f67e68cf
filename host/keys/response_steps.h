#pragma once
// A response file checked in one pass, then played from its text as the
// keyboard asks: neither holds more than a piece of the text and its steps.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/keys/key_steps.h"
#include "host/keys/response_file.h"
#include "host/keys/response_parser.h"
#include "host/keys/response_text.h"

// The pieces read: large to check (fewer reads), small to play (little held).
constexpr std::size_t kCheckPiece = 1 << 20;
constexpr std::size_t kPlayPiece = 1 << 16;

// What one pass over a text found.
struct ResponseCheck {
  std::optional<ResponseFileError> error;  // the first error in the text
  std::uint64_t bytes = 0;                 // the bytes read, to its end or the limit
  std::uint64_t keys = 0;                  // the keys they hold
  int signal = 0;                          // an ending signal stopped the pass
  int read_error = 0;                      // the errno of a failed read
};

// The text's bytes up to its end or limit, read piece by piece into one
// buffer, the bytes a piece left untaken carried to the front of the next.
class PieceReader {
 public:
  PieceReader(ResponseText& text, std::uint64_t limit, std::size_t piece);
  // Reads the next piece and parses it (steps as parse takes them); 0, or
  // the errno of a failed read.
  int step(ResponseParser& parser, std::vector<ScriptStep>* steps);
  std::uint64_t offset() const { return offset_; }

 private:
  ResponseText& text_;
  std::uint64_t limit_;
  std::size_t piece_;
  // A piece and the most a piece leaves over, uninitialised: a small file
  // touches only the pages it fills.
  std::unique_ptr<char[]> buffer_;
  std::size_t held_ = 0;      // bytes left over at the buffer's front
  std::uint64_t offset_ = 0;  // where the next read begins
};

// Checks text from its start up to its end or limit bytes, stopping at an
// ending signal between pieces. The next piece is read while one is
// parsed (read_ahead.h).
ResponseCheck check_response_text(ResponseText& text, std::uint64_t limit, std::size_t piece = kCheckPiece);

// The steps of a text that check_response_text found good, parsed again as
// they are read. A text that no longer parses as it did (changed since) or
// no longer reads ends the keys with KeyboardClosed.
class ResponseSteps final : public KeySteps {
 public:
  ResponseSteps(std::unique_ptr<ResponseText> text, const ResponseCheck& check, std::size_t piece = kPlayPiece);
  bool next(ScriptStep& step) override;
  std::uint64_t keys() const override { return keys_; }

 private:
  std::unique_ptr<ResponseText> text_;
  PieceReader reader_;
  ResponseParser parser_;
  std::vector<ScriptStep> steps_;  // the steps of the piece being played
  std::size_t at_ = 0;             // the next of them
  std::uint64_t keys_;
};

// The steps of a response text in memory, or why it was refused.
struct ResponseTextSteps {
  std::unique_ptr<KeySteps> steps;
  std::optional<ResponseFileError> error;
};
ResponseTextSteps response_text_steps(std::string text, std::size_t piece = kPlayPiece);
