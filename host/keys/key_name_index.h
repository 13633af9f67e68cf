#pragma once
// The named keys looked up by name in constant time: a response file may
// name millions of keys, and the table of names is searched for each.
//
// The index is made at compile time and its look-up inlined into the caller
// (no call, no guard of a table made at first use). A perfect hash of a
// name's size and its first and last two bytes, with their case folded,
// gives its one slot; the slot's name is then compared whole, case ignored,
// in one pass over sixteen bytes.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/pc_keys.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace key_name_index {

// No name is longer; a longer one is unknown without a look at the index.
inline constexpr std::size_t kLongestName = 16;
// Nor shorter: a name's last two bytes are its own.
inline constexpr std::size_t kShortestName = 2;
// A power of two of slots, sparse enough for a perfect hash to be found.
inline constexpr int kSlotBits = 12;
inline constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

// Sixteen bytes as two words, as memcpy loads them on this host.
using Words = std::array<std::uint64_t, 2>;

// One name of the index: a name of its size matches when its bytes, with
// the letter bits of letter positions set, are the lower-case name.
struct Entry {
  alignas(16) Words lowered{};  // the name in lower case, zero past it
  alignas(16) Words letters{};  // 0x20 at each letter of the name
  alignas(16) Words within{};   // 0xFF at each byte of the name
  const NamedKey* row = nullptr;
  std::size_t size = 0;  // an empty entry has a size no name has
};

struct Index {
  std::uint64_t seed = 0;                       // the hash's multiplier
  std::array<std::uint8_t, kSlots> slots{};     // each slot's entry; 0 for none
  std::array<Entry, kNamedKeys.size() + 1> entries{};  // entries[0] matches nothing
};

// What is hashed of a name of size bytes: the size and its first and last
// two bytes, their case folded (with other bits: the compare is exact).
[[gnu::always_inline]] constexpr std::uint64_t hash_key(std::size_t size, std::uint16_t first, std::uint16_t last) {
  constexpr std::uint16_t kFold = 0x2020;
  return size | (std::uint64_t{static_cast<std::uint16_t>(first | kFold)} << 8) |
         (std::uint64_t{static_cast<std::uint16_t>(last | kFold)} << 24);
}

[[gnu::always_inline]] constexpr std::size_t slot_of(std::uint64_t key, std::uint64_t seed) {
  return static_cast<std::size_t>((key * seed) >> (64 - kSlotBits));
}

// Two bytes of a name as load_two reads them.
constexpr std::uint16_t two_bytes(char a, char b) { return std::bit_cast<std::uint16_t>(std::array<char, 2>{a, b}); }

constexpr bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_small(char c) { return c >= 'a' && c <= 'z'; }

constexpr Entry entry_of(const NamedKey& row) {
  std::array<char, kLongestName> lowered{};
  std::array<char, kLongestName> letters{};
  std::array<char, kLongestName> within{};
  for (std::size_t i = 0; i < row.name.size(); ++i) {
    const char c = row.name[i];
    lowered[i] = is_capital(c) ? static_cast<char>(c - 'A' + 'a') : c;
    letters[i] = is_small(lowered[i]) ? '\x20' : '\0';
    within[i] = '\xFF';
  }
  Entry entry;
  entry.lowered = std::bit_cast<Words>(lowered);
  entry.letters = std::bit_cast<Words>(letters);
  entry.within = std::bit_cast<Words>(within);
  entry.row = &row;
  entry.size = row.name.size();
  return entry;
}

constexpr std::uint64_t entry_key(const Entry& entry) {
  const std::string_view name = entry.row->name;
  return hash_key(name.size(), two_bytes(name[0], name[1]), two_bytes(name[name.size() - 2], name[name.size() - 1]));
}

// The entries of the names with their slots under seed; false when two
// names fall in one slot. The first row of a name wins, case ignored: a
// later row of the same name is never found.
constexpr bool fill(Index& index, std::uint64_t seed) {
  index = Index{};
  index.seed = seed;
  index.entries[0].size = kLongestName + 1;
  std::size_t count = 1;
  for (const NamedKey& row : kNamedKeys) {
    const Entry entry = entry_of(row);
    std::uint8_t& slot = index.slots[slot_of(entry_key(entry), seed)];
    const Entry& there = index.entries[slot];
    if (slot != 0 && there.size == entry.size && there.lowered == entry.lowered) continue;
    if (slot != 0) return false;
    index.entries[count] = entry;
    slot = static_cast<std::uint8_t>(count++);
  }
  return true;
}

// The index under the first seed of a simple sequence that puts every name
// in a slot of its own. The sequence's first seed does so for today's
// names: a compiler's limit on work at compile time may stop a long search.
consteval Index make_index() {
  for (const NamedKey& row : kNamedKeys) {
    if (row.name.size() > kLongestName || row.name.size() < kShortestName) throw "a key name's size is out of range";
  }
  Index index;
  std::uint64_t seed = 0x9E3779B97F4A7C15u;
  for (int tries = 0; tries < 1000; ++tries, seed += 0x9E3779B97F4A7C16u) {
    if (fill(index, seed)) return index;
  }
  throw "no seed puts every key name in a slot of its own";
}
static_assert(kNamedKeys.size() < 255, "an entry's number is a byte");
inline constexpr Index kIndex = make_index();

[[gnu::always_inline]] inline std::uint16_t load_two(const char* p) {
  std::uint16_t two;
  std::memcpy(&two, p, sizeof two);
  return two;
}

}  // namespace key_name_index

// The row of a name of size bytes at name, case ignored, as find_named_key
// gives it (nullptr for an unknown name), where the 16 bytes from name on
// may all be read (the text goes on past the name).
[[gnu::always_inline]] inline const NamedKey* find_key_by_name_within(const char* name, std::size_t size) {
  using namespace key_name_index;
  if (size > kLongestName || size < kShortestName) return nullptr;
  const Entry& entry =
      kIndex.entries[kIndex.slots[slot_of(hash_key(size, load_two(name), load_two(name + size - 2)), kIndex.seed)]];
#if defined(__SSE2__)
  auto vector = [](const Words& words) { return _mm_load_si128(reinterpret_cast<const __m128i*>(words.data())); };
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
  const __m128i folded = _mm_and_si128(_mm_or_si128(bytes, vector(entry.letters)), vector(entry.within));
  const bool same = _mm_movemask_epi8(_mm_cmpeq_epi8(folded, vector(entry.lowered))) == 0xFFFF;
#else
  Words words;
  std::memcpy(words.data(), name, sizeof words);
  const bool same = (((words[0] | entry.letters[0]) & entry.within[0]) == entry.lowered[0]) &&
                    (((words[1] | entry.letters[1]) & entry.within[1]) == entry.lowered[1]);
#endif
  return same && entry.size == size ? entry.row : nullptr;
}

// The same for a name anywhere (copied where 16 bytes can be read).
inline const NamedKey* find_key_by_name(std::string_view name) {
  if (name.size() > key_name_index::kLongestName) return nullptr;
  char bytes[key_name_index::kLongestName] = {};
  std::copy(name.begin(), name.end(), bytes);
  return find_key_by_name_within(bytes, name.size());
}
