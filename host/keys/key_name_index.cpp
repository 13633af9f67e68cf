// An open-addressing table over the named keys, keyed by the name in lower
// case; made once, read only after.

#include "host/keys/key_name_index.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// A power of two well above the number of names, so that probes stay short.
constexpr std::size_t kSlots = 512;
// No name is longer; a longer one is unknown without a look at the table.
constexpr std::size_t kLongestName = 16;

// Eight bytes from p, or the n (1-8) there are, in the low bytes.
std::uint64_t load(const char* p, std::size_t n) {
  std::uint64_t word = 0;
  if (n >= 4) {
    // Two loads of four that overlap where n < 8: the bytes they share are the same.
    std::uint32_t low;
    std::uint32_t high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + n - 4, 4);
    return std::uint64_t{low} | (std::uint64_t{high} << (8 * (n - 4)));
  }
  for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t{static_cast<std::uint8_t>(p[i])} << (8 * i);
  return word;
}

// The ASCII capitals of a word in lower case; other bytes as they are.
std::uint64_t lower_word(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  const std::uint64_t seven_bits = word & (0x7F * kOnes);
  const std::uint64_t above_z = seven_bits + (0x7F - 'Z') * kOnes;  // high bit: the byte is above 'Z'
  const std::uint64_t from_a = seven_bits + (0x80 - 'A') * kOnes;   // high bit: the byte is 'A' or above
  const std::uint64_t capital = from_a & ~above_z & ~word & (0x80 * kOnes);
  return word | (capital >> 2);  // 0x80 >> 2 is the 0x20 between a capital and its small letter
}

// A name in lower case, as the table keys it.
struct Lowered {
  std::array<std::uint64_t, kLongestName / 8> words{};  // the bytes, zero after the name
  std::size_t size = 0;

  Lowered() = default;
  explicit Lowered(std::string_view name) : size(name.size()) {
    if (size == 0) return;
    words[0] = lower_word(load(name.data(), std::min<std::size_t>(size, 8)));
    if (size > 8) words[1] = lower_word(load(name.data() + 8, size - 8));
  }
  // A multiplicative hash of the words: no chain through every byte.
  std::size_t slot() const {
    const std::uint64_t mixed = (words[0] ^ (words[1] * 0x9E3779B97F4A7C15u) ^ size) * 0xFF51AFD7ED558CCDu;
    return static_cast<std::size_t>(mixed >> 32) & (kSlots - 1);
  }
  bool operator==(const Lowered& other) const { return size == other.size && words == other.words; }
};

struct Slot {
  const NamedKey* row = nullptr;
  Lowered name;
};
using Slots = std::array<Slot, kSlots>;

// The first row of each name wins, as in the table's own look-up.
Slots make_slots() {
  Slots slots{};
  for (const NamedKey& row : named_keys()) {
    const Lowered name(row.name);
    std::size_t at = name.slot();
    while (slots[at].row != nullptr && !(slots[at].name == name)) at = (at + 1) & (kSlots - 1);
    if (slots[at].row == nullptr) slots[at] = Slot{&row, name};
  }
  return slots;
}

[[gnu::always_inline]] inline const Slots& slots() {
  static const Slots made = make_slots();
  return made;
}

// Inlined into both look-ups: a call per name is a large part of its cost.
[[gnu::always_inline]] inline const NamedKey* find(const Lowered& wanted) {
  const Slots& table = slots();
  for (std::size_t at = wanted.slot();; at = (at + 1) & (kSlots - 1)) {
    const Slot& slot = table[at];
    if (slot.row == nullptr) return nullptr;
    if (slot.name.size == wanted.size && slot.name.words[0] == wanted.words[0] &&
        slot.name.words[1] == wanted.words[1]) {
      return slot.row;
    }
  }
}

}  // namespace

const NamedKey* find_key_by_name(std::string_view name) {
  if (name.size() > kLongestName) return nullptr;
  return find(Lowered(name));
}

const NamedKey* find_key_by_name_within(const char* name, std::size_t size) {
  if (size > kLongestName) return nullptr;
  // The bytes past the name are cleared, as the table's words hold zeros
  // there: masks by size, with no branch on it.
  static constexpr auto kMasks = [] {
    std::array<std::array<std::uint64_t, 2>, kLongestName + 1> masks{};
    for (std::size_t n = 0; n <= kLongestName; ++n) {
      for (std::size_t i = 0; i < n; ++i) masks[n][i / 8] |= std::uint64_t{0xFF} << (8 * (i % 8));
    }
    return masks;
  }();
  Lowered wanted;
  wanted.size = size;
  std::memcpy(wanted.words.data(), name, sizeof wanted.words);
  wanted.words[0] = lower_word(wanted.words[0] & kMasks[size][0]);
  wanted.words[1] = lower_word(wanted.words[1] & kMasks[size][1]);
  return find(wanted);
}
