#pragma once
// The named PC keys: one table that gives each key its response-file name,
// its Key, and the sequences a terminal sends for it.

#include <span>
#include <string_view>

#include "platform/keyboard.h"

struct NamedKey {
  std::string_view name;      // as written in a response file: "F1", "Ctrl+Left", "Alt+X"
  Key key;                    // what the PC keyboard delivers
  std::string_view terminfo;  // capability name of the key's sequence ("kf1"); "" for none
  std::string_view xterm;     // xterm's sequence as a fallback; "" for a key that is a plain byte
};

// Every named key, one row each. Where two names give one Key (Enter and
// Ctrl+M), the first row is the key's own name.
std::span<const NamedKey> named_keys();
// The row of a name, ignoring case; nullptr for an unknown name.
const NamedKey* find_named_key(std::string_view name);
// The first row that gives key; nullptr when no row does.
const NamedKey* find_key_name(Key key);
