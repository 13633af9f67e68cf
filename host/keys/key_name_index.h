#pragma once
// The named keys looked up by name in constant time: a response file may
// name millions of keys, and the table of names is searched for each.

#include <string_view>

#include "platform/pc_keys.h"

// The row of a name, ignoring case, as find_named_key gives it; nullptr for
// an unknown name.
const NamedKey* find_key_by_name(std::string_view name);
// The same for a name of size bytes at name, where the 16 bytes from name on
// may all be read (the text goes on past the name): taken as two words.
const NamedKey* find_key_by_name_within(const char* name, std::size_t size);
