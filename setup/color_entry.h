#pragma once
// How the text typed at a colour prompt becomes a number.

#include <cstdint>
#include <optional>
#include <string_view>

// The typed number rounded half to even, or nothing when it does not fit a
// 16-bit signed integer (never a run-time error).
std::optional<std::int16_t> parse_color_entry(std::string_view text);
