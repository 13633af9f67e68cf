// An open-addressing table over the named keys, keyed by the name in lower
// case; made once, read only after.

#include "host/keys/key_name_index.h"

#include <array>
#include <cstdint>

namespace {

// A power of two well above the number of names, so that probes stay short.
constexpr std::size_t kSlots = 1024;

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// FNV-1a of the name in lower case.
std::uint32_t name_hash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) hash = (hash ^ static_cast<std::uint8_t>(lower(c))) * 16777619u;
  return hash;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

using Slots = std::array<const NamedKey*, kSlots>;

// The first row of each name wins, as in the table's own look-up.
Slots make_slots() {
  Slots slots{};
  for (const NamedKey& row : named_keys()) {
    std::size_t at = name_hash(row.name) & (kSlots - 1);
    while (slots[at] != nullptr && !same_name(slots[at]->name, row.name)) at = (at + 1) & (kSlots - 1);
    if (slots[at] == nullptr) slots[at] = &row;
  }
  return slots;
}

}  // namespace

const NamedKey* find_key_by_name(std::string_view name) {
  static const Slots slots = make_slots();
  // No name is longer than this; a longer one is unknown without hashing it.
  constexpr std::size_t kLongestName = 16;
  if (name.size() > kLongestName) return nullptr;
  for (std::size_t at = name_hash(name) & (kSlots - 1); slots[at] != nullptr; at = (at + 1) & (kSlots - 1)) {
    if (same_name(slots[at]->name, name)) return slots[at];
  }
  return nullptr;
}
