#pragma once
// Keys from a terminal in raw mode: bytes read from the terminal, made into
// PC keys by the KeyDecoder, queued in arrival order.

#include <cstdint>
#include <deque>
#include <string_view>

#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal_hooks.h"
#include "platform/keyboard.h"

class TerminalKeyboard final : public Keyboard {
 public:
  // input_fd: the terminal; wake_fd: readable when the terminal changed size,
  // which hooks.follow_size then handles (it redraws the screen while a key
  // is awaited). While hooks.screen_hidden() holds, keys stay queued.
  TerminalKeyboard(int input_fd, int wake_fd, KeyDecoder decoder, TerminalHooks hooks);

  // Input read before the keyboard was made (around the terminal's replies
  // at the start), then `typed_before_raw` more bytes that came before the
  // terminal was raw: its driver made Enter into LF there, so among those
  // first bytes CR and LF are both Enter.
  void take_early_input(std::string_view bytes, std::size_t typed_before_raw);

  std::optional<Key> poll() override;
  // Throws KeyboardClosed when the terminal hangs up or its input ends, and
  // EndingSignal (also from poll) once an ending signal is noted.
  Key wait() override;
  void flush() override;

 private:
  // Reads what the terminal has sent, waiting at most timeout_ms (-1: no
  // limit). The number of bytes read; 0 for none yet; -1 once the input ended.
  int read_input(int timeout_ms);
  // Bytes from the terminal, the first of them maybe typed before raw mode.
  void take_bytes(char* bytes, std::size_t count);
  void decode_ready();
  // Keys are held back now; never once the input has ended.
  bool holding() const;

  int input_fd_;                      // the terminal's input
  int wake_fd_;                       // the resize signal's pipe
  KeyDecoder decoder_;                // bytes -> keys, with the Esc delay
  TerminalHooks hooks_;               // the resize to follow, the hidden screen
  std::deque<Key> queue_;             // keys decoded and not yet taken
  bool closed_ = false;               // the input has ended; no key can come
  std::size_t typed_ahead_ = 0;       // bytes still to read that were typed before raw mode
};
