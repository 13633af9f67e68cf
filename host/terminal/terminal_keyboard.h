#pragma once
// Keys from a terminal in raw mode: bytes read from the terminal, made into
// PC keys by the KeyDecoder, queued in arrival order.

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/keyboard.h"
#include "host/terminal/key_decoder.h"

class TerminalKeyboard final : public Keyboard {
 public:
  // input_fd: the terminal; wake_fd: readable when the terminal changed size,
  // which on_resize then handles (it redraws the screen while a key is awaited).
  // announce_waits: before blocking for a key, write an OSC marker that
  // terminals ignore, so a test harness knows the program waits.
  TerminalKeyboard(int input_fd, int wake_fd, KeyDecoder decoder, std::function<void()> on_resize,
                   bool announce_waits = false);

  // While screen_hidden() holds, keys typed stay queued and are not handed
  // out: nobody answers a question they cannot see. They come once it is seen.
  void hold_keys_while(std::function<bool()> screen_hidden);

  // The next `bytes` bytes came before the terminal was raw: its driver made
  // Enter into LF there, so among them CR and LF are both Enter.
  void take_typed_ahead(std::size_t bytes) { typed_ahead_ = bytes; }

  std::optional<Key> poll() override;
  // Throws KeyboardClosed when the terminal hangs up or its input ends, and
  // EndingSignal (also from poll) once an ending signal is noted.
  Key wait() override;
  void flush() override;

 private:
  // Reads what the terminal has sent, waiting at most timeout_ms (-1: no
  // limit). The number of bytes read; 0 for none yet; -1 once the input ended.
  int read_input(int timeout_ms);
  void decode_ready();
  // Keys are held back now; never once the input has ended.
  bool holding() const;

  int input_fd_;                      // the terminal's input
  int wake_fd_;                       // the resize signal's pipe
  KeyDecoder decoder_;                // bytes -> keys, with the Esc delay
  std::function<void()> on_resize_;   // redraws for the terminal's new size
  std::function<bool()> hidden_;      // the screen cannot be seen; null: never
  std::deque<Key> queue_;             // keys decoded and not yet taken
  bool closed_ = false;               // the input has ended; no key can come
  bool announce_waits_;               // write the key-wait marker before blocking
  bool redrawn_ = false;              // a resize redrew the screen since the last marker
  std::size_t typed_ahead_ = 0;       // bytes still to read that were typed before raw mode
};
