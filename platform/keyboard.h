#pragma once
// PC keys as the BIOS delivers them, and the queue they arrive in.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/question.h"

// A key press: code is the character (1-255) of a character key, or 0 for an
// extended key, which scan then names (59 F1, 72 Up, ...). Code 0 with scan 0
// is Ctrl+Break, as in the PC's keyboard buffer.
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

constexpr Key character_key(std::uint8_t code) { return Key{code, 0}; }
constexpr Key extended_key(std::uint8_t scan) { return Key{0, scan}; }

// Thrown by Keyboard::wait when no key can ever come (a response file that ran
// out, a terminal that hung up). Not a run-time error of the program.
struct KeyboardClosed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key already waiting, or nothing; never blocks.
  virtual std::optional<Key> poll() = 0;
  // The next key, blocking until one comes. Throws KeyboardClosed.
  virtual Key wait() = 0;
  // Drops every key waiting.
  virtual void flush() = 0;

  // The dialogue waits next for the answer to q. Told before the wait (a
  // line's whole entry, or the one key); a keyboard that types answers by
  // name answers it, any other ignores it.
  virtual void asking(Question /*q*/) {}
  // The dialogue took this answer to q, in its own terms: "Y" or "N", a
  // drive letter, a directory, a colour number or "" for one kept, "Q" or
  // "" for a retry. An answer refused is never told: the question is asked again.
  virtual void answer_taken(Question /*q*/, std::string_view /*answer*/) {}
};
