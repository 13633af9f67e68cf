#pragma once
// Turns the bytes a terminal sends into PC keys. A plain object fed bytes and
// the time they came: no tty and no clock inside, so tests drive it directly.
//
// The Esc policy lives here and only here:
// - A lone ESC is the Esc key once the escape delay has passed with nothing
//   after it.
// - ESC that begins a sequence of the table waits (within the delay) for the
//   rest; the whole sequence is one key.
// - ESC followed, in the same burst, by a complete key that is not a sequence
//   of the table is Alt with that key (Alt+letter, Alt+digit, Alt+F1...).
//   The same key arriving in a later burst is Esc and then the key. So a
//   keypad key cut by the delay after ESC O is Alt+O (what Alt+Shift+O
//   sends) and then the rest as typed; cut after ESC, Esc and the letters.
// - Any other CSI or SS3 sequence is swallowed whole, so a key this table
//   does not know never types its bytes into a line; so is a device control
//   string (ESC P ... ESC \, with more than ESC P in its burst), a
//   terminal's reply that came late.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

// One escape sequence a terminal sends for a key.
struct KeySequence {
  std::string bytes;  // starts with ESC
  Key key;
  friend bool operator==(const KeySequence&, const KeySequence&) = default;
};

constexpr int kDefaultEscapeDelayMs = 50;

class KeyDecoder {
 public:
  // sequences: every escape sequence and its key; on a repeated byte string
  // the first entry wins. utf8: bytes 128-255 are UTF-8, else Latin-1.
  KeyDecoder(const std::vector<KeySequence>& sequences, int escape_delay_ms, bool utf8);

  // Takes the bytes of one read from the terminal (one burst), arrived at now_ms.
  void feed(std::string_view bytes, std::int64_t now_ms);
  // The next complete key, or nothing when the bytes held are not a key yet
  // (or none are held). Bytes that make no key are dropped on the way.
  std::optional<Key> next(std::int64_t now_ms);
  // When next() must be asked again though no byte came: the end of the
  // escape delay for the bytes held; nothing when no byte is held.
  std::optional<std::int64_t> deadline() const;
  // True while bytes are held that are not a key yet.
  bool holding() const { return !pending_.empty(); }
  // Drops every byte held.
  void reset();

 private:
  // What the bytes at one place in the buffer make.
  struct Step {
    enum class Kind { key, skip, more } kind = Kind::more;
    std::size_t length = 0;  // bytes taken by a key or a skip
    Key key;
  };
  Step decode_at(std::size_t at, bool timed_out) const;
  Step decode_escape(std::size_t at, bool timed_out) const;
  // A CSI, SS3 or device control sequence the table does not know, to swallow; nothing for none.
  std::optional<Step> decode_control(std::size_t at, bool timed_out) const;
  Step decode_plain(std::size_t at, bool timed_out) const;
  bool is_strict_prefix(std::string_view bytes) const;
  void take(std::size_t count);

  std::map<std::string, Key, std::less<>> sequences_;  // escape sequence -> key
  std::size_t longest_ = 0;                            // longest sequence, in bytes
  int escape_delay_ms_;                                // how long a lone ESC waits
  bool utf8_;                                          // how bytes 128-255 are read
  std::string pending_;                                // bytes not yet made into keys
  std::vector<std::uint32_t> burst_of_;                // burst number of each pending byte
  std::uint32_t burst_ = 0;                            // number of the latest burst
  std::int64_t last_arrival_ms_ = 0;                   // when the latest burst came
};

// Alt with the given key, as the PC reports it: Alt+letter by the letter
// key's scan code, Alt+digit and Alt+F1-F12 by their runs in pc_keys.h. Keys that have no Alt form
// on the PC stay as they are.
Key alt_of(Key key);
