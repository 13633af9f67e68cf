#pragma once
// The grammar of response files (response_file.h) read a piece at a time, so
// that a file of any size is checked and played without holding it: the
// parser keeps only its place (line, column, an open group, a comment or a
// long name being passed over) between pieces.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/keys/key_script.h"
#include "host/keys/response_file.h"

class ResponseParser {
 public:
  // A key name is at most this many bytes: a longer one is unknown. It bounds
  // the bytes a piece may leave for the next one.
  static constexpr std::size_t kLongestName = 64;
  // The most bytes parse leaves untaken at the end of a piece that is not the last.
  static constexpr std::size_t kLongestToken = kLongestName + 2;

  // Parses text, which follows the text taken so far. The keys go to steps
  // (when given) as the steps of a key script: a group of two or more keys
  // as a burst, a group of one as a lone key, an empty group as nothing.
  // Returns the bytes taken: a token cut by the end of a piece is left, and
  // the next call's text must begin with those bytes. last says no text
  // follows. Nothing more is taken after an error.
  std::size_t parse(std::string_view text, bool last, std::vector<ScriptStep>* steps);

  // The first error met; nothing once the whole text parsed well.
  const std::optional<ResponseFileError>& error() const { return error_; }
  // The last piece is parsed, or an error stopped the parse.
  bool finished() const { return finished_; }
  // Keys given so far.
  std::uint64_t keys() const { return keys_; }

 private:
  // What a piece ending in the middle of something leaves the next one to go on with.
  enum class Mode : std::uint8_t { text, comment, long_name };

  void fail(std::int64_t line, std::int64_t column, std::string message);
  void key(Key key);
  void emit(Key key);
  void group(bool open, std::int64_t at_column);
  std::size_t text_run(std::string_view text, std::size_t at, bool last);
  std::size_t named(std::string_view text, std::size_t at, bool last);
  std::size_t name_token(std::string_view text, std::size_t at, std::size_t close, bool ascii);
  std::size_t long_name(std::string_view text, std::size_t at, bool last);
  std::size_t character(std::string_view text, std::size_t at, bool last);
  // One token at text[at]; returns where the next begins, or at to wait for more text.
  std::size_t token(std::string_view text, std::size_t at, bool last);
  void finish();

  std::vector<ScriptStep>* steps_ = nullptr;  // where this piece's steps go; null: counted only
  std::int64_t line_ = 1;
  std::int64_t column_ = 1;       // in characters
  Mode mode_ = Mode::text;
  bool in_group_ = false;         // between {(} and {)}
  std::uint64_t group_keys_ = 0;  // keys of the open group so far
  Key group_first_;               // its first key, held until a second makes it a burst
  std::int64_t name_line_ = 0;    // where the long name being passed over began
  std::int64_t name_column_ = 0;
  std::string name_start_;        // its first kLongestName bytes, for the message
  std::uint64_t keys_ = 0;
  std::optional<ResponseFileError> error_;
  bool finished_ = false;
};
