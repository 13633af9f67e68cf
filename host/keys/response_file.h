#pragma once
// Response files: the keys of an unattended run, as UTF-8 text.
//
// Syntax:
//   - Every character is one press of the key that types it; UTF-8 characters
//     stand for their code page 437 codes (é is 130, ░ is 176, ☺ is 1).
//     A character with no code page 437 form is an error.
//   - {Name} is a named key: Enter, Esc, Tab, Backspace, Space, Ins, Del,
//     Home, End, PgUp, PgDn, Up, Down, Left, Right, F1-F12, Shift+F1,
//     Ctrl+F1, Alt+F1 (to F12), Ctrl+Left, Ctrl+Right, Ctrl+Home, Ctrl+End,
//     Ctrl+PgUp, Ctrl+PgDn, Shift+Tab, Alt+A-Z, Alt+0-9, Ctrl+A-Z, Ctrl+2,
//     Ctrl+\, Ctrl+], Ctrl+Enter, Ctrl+Break, and the keypad's KP0-KP9, KP+,
//     KP-, KP*, KP/, KP., KP, and KP= (their characters) and KPEnter (Enter).
//     Names ignore case.
//     {Scan N} is the extended key with scan code N (0-255) for keys without
//     a name. A name is at most 64 bytes long.
//   - {{ and }} are a literal { and }.
//   - Line breaks are not keys (Enter is written {Enter}); a line whose first
//     character is # is a comment.
//   - Each key arrives on its own when the program waits for a key. Keys
//     between {(} and {)} arrive together, as if typed ahead: once the first
//     is read, the others are already waiting for a read that does not wait.
//
// Example:
//   # a colour monitor, then typed ahead: n and Enter
//   y{Enter}
//   {(}n{Enter}{)}

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/keys/key_script.h"

// Where and why a response file was refused; line and column count from 1,
// the column in characters (wide: a file of any size has as many lines).
struct ResponseFileError {
  std::int64_t line = 0;
  std::int64_t column = 0;
  std::string message;
};

// The keys of a response file, or the first error in it.
struct ResponseFile {
  KeyScript keys;
  std::optional<ResponseFileError> error;  // set when the text was refused; keys then empty
};

// The whole text's keys as one script (a test's, a recording read back);
// takes room for the keys once, as much as the text's size (no key is
// stored in more bytes than it is written in). A response file from the host
// is checked and played a piece at a time instead (read_response_file.h).
ResponseFile parse_response_file(std::string_view text);
// "line L, column C: message", the one line shown for a refused file.
std::string describe(const ResponseFileError& error);
// A response file that parses back into exactly these keys and bursts.
std::string write_response_file(const KeyScript& keys);
// One key as a response file writes it: "y", "{{", "{Enter}", "{Scan 130}".
std::string response_key_name(Key key);
