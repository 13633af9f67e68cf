// The table of named PC keys and the look-ups on it.

#include "platform/pc_keys.h"

#include <array>

namespace {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds A-Z alone, whatever the locale: "ctrl+left" matches "Ctrl+Left".
    auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

const NamedKey* find_named_key(std::string_view name) {
  for (const NamedKey& row : kNamedKeys) {
    // Points into the static table, so the result stays valid throughout the run.
    if (same_name(row.name, name)) return &row;
  }
  return nullptr;
}

const NamedKey* find_key_name(Key key) {
  for (const NamedKey& row : kNamedKeys) {
    // Code and scan must both match; row order settles duplicates: code 13 meets Enter before
    // Ctrl+M and KPEnter.
    if (row.key == key) return &row;
  }
  return nullptr;
}
