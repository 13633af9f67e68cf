// libFuzzer target: the terminal key decoder on arbitrary bytes, cut into
// bursts at arbitrary times. It must not crash, must never make the
// Ctrl+Break key (no terminal sends one), and must let go of every byte
// once the escape delay has passed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/terminal/key_decoder.h"
#include "host/terminal/key_sequences.h"

namespace {

// The xterm fallbacks alone: the same table a terminal without an entry gets.
const std::vector<KeySequence>& table() {
  static const std::vector<KeySequence> sequences =
      key_sequences([](std::string_view) -> std::optional<std::string> { return std::nullopt; });
  return sequences;
}

void take_keys(KeyDecoder& decoder, std::int64_t now) {
  for (int i = 0; i < 100000; ++i) {
    std::optional<Key> key = decoder.next(now);
    if (!key) return;
    if (key->code == 0 && key->scan == 0) std::abort();
  }
  std::abort();  // more keys than bytes could ever make
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  KeyDecoder decoder(table(), kDefaultEscapeDelayMs, (data[0] & 1) != 0);
  std::int64_t now = 0;
  std::size_t at = 1;
  // Each burst: one byte of control (length 0-15, then 0-127 ms later), then its bytes.
  while (at < size) {
    const std::uint8_t control = data[at++];
    const std::size_t length = std::min<std::size_t>(control & 15, size - at);
    now += control >> 4 << 3;
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + at), length), now);
    at += length;
    take_keys(decoder, now);
  }
  take_keys(decoder, now + kDefaultEscapeDelayMs);
  if (decoder.holding()) std::abort();
  return 0;
}
