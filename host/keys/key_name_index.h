#pragma once
// The named keys looked up by name in constant time: a response file may
// name millions of keys, and the table of names is searched for each.

#include <string_view>

#include "platform/pc_keys.h"

// The row of a name, ignoring case, as find_named_key gives it; nullptr for
// an unknown name.
const NamedKey* find_key_by_name(std::string_view name);
