#pragma once
// PC text colours in words, for a frontend that cannot show them.

#include <cstdint>
#include <string>
#include <string_view>

// The name of colour 0-15: "black", "blue", ... "bright white".
std::string_view colour_name(int colour);
// What a cell of a block glyph shows: its foreground's name, and ", blinking"
// when the attribute blinks ("yellow", "light grey, blinking").
std::string block_colour_words(std::uint8_t attribute);
// The colours of text: "yellow on blue", "black on light grey, blinking".
std::string text_colour_words(std::uint8_t attribute);
