#pragma once
// The grammar of response files (response_file.h) read a piece at a time, so
// that a file of any size is checked and played without holding it: the
// parser keeps only its place (line, column, an open group, a comment or a
// long name being passed over) between pieces.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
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
  // follows. Nothing more is taken after an error. A byte order mark at
  // the very start of the text is skipped.
  std::size_t parse(std::string_view text, bool last, std::vector<ScriptStep>* steps);

  // The first error met; nothing once the whole text parsed well.
  const std::optional<ResponseFileError>& error() const { return error_; }
  // The last piece is parsed, or an error stopped the parse.
  bool finished() const { return finished_; }
  // Keys given so far.
  std::uint64_t keys() const { return place_.keys; }

 private:
  // What a piece ending in the middle of something leaves the next one to go on with.
  enum class Mode : std::uint8_t { text, comment, long_name };
  // Where the parse stands, kept between pieces. A piece is parsed on a
  // copy of it in local variables (registers), stored back once at the end:
  // a store to the parser per token would cost more than most tokens.
  struct Place {
    std::int64_t line = 1;
    std::int64_t column = 1;      // in characters
    std::uint64_t keys = 0;
    std::uint64_t group_keys = 0;  // keys of the open group so far
    bool in_group = false;         // between {(} and {)}
    Mode mode = Mode::text;
  };
  // One piece's parse (response_parser.cpp), made for checking (no steps)
  // or for playing, so that the check has no test for steps at each key.
  template <bool kPlaying>
  class Piece;

  // Records the first error: message, then detail and after (a name and its
  // brace, say). Out of line: the parse meets it once at most.
  [[gnu::cold, gnu::noinline]] void fail(std::int64_t line, std::int64_t column, std::string_view message,
                                         std::string_view detail = {}, std::string_view after = {});
  // A key given while playing: its steps, given the group it falls in.
  void emit(Key key, bool in_group, std::uint64_t group_keys);
  void finish();

  std::vector<ScriptStep>* steps_ = nullptr;  // where this piece's steps go while playing
  Place place_;
  Key group_first_;               // the open group's first key, held until a second makes it a burst
  std::int64_t name_line_ = 0;    // where the long name being passed over began
  std::int64_t name_column_ = 0;
  std::string name_start_;        // its first kLongestName bytes, for the message
  std::optional<ResponseFileError> error_;
  bool begun_ = false;  // the text's first bytes are taken: a byte order mark is looked for there only
  bool finished_ = false;
};
