#pragma once
// Typed lines as the program's keys take them: input bytes cut into lines,
// a line's bytes made into code page 437 codes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The most characters one line gives: a line entry holds no more, and the
// rest would only ring the bell key by key.
constexpr std::size_t kLongestAnswer = 255;

// The codes of one line's bytes (its line end left off), as the screen
// frontend takes typed characters: UTF-8 to code page 437, a character
// without a code page 437 form dropped, and so are bytes that are no UTF-8,
// escape sequences, NUL and carriage returns; DEL is Backspace, the other
// control bytes their Ctrl keys. At most kLongestAnswer codes.
std::string answer_codes(std::string_view bytes);

// Input bytes cut into lines. Each line is held up to a bound: the rest of a
// longer one is dropped as it comes, so an endless line costs no memory.
class LineBuffer {
 public:
  void feed(std::string_view bytes);
  // The next whole line's bytes, its line end left off, once it has come.
  std::optional<std::string> take_line();
  // At the end of the input: the last line that had no line end, if any.
  std::optional<std::string> take_rest();

 private:
  std::string pending_;    // bytes of lines not yet taken
  std::size_t partial_ = 0;  // bytes of the last, unfinished line in pending_
  bool dropping_ = false;  // the unfinished line passed the bound
};
