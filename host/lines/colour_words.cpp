// The sixteen PC text colours by name, in their attribute order (1 is blue, 4 red).

#include "host/lines/colour_words.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 16> kColourNames{
    "black",      "blue",        "green",       "cyan",
    "red",        "magenta",     "brown",       "light grey",
    "dark grey",  "light blue",  "light green", "light cyan",
    "light red",  "light magenta", "yellow",    "bright white",
};

constexpr std::uint8_t kBlink = 0x80;

std::string blinking(std::uint8_t attribute) { return (attribute & kBlink) != 0 ? ", blinking" : ""; }

}  // namespace

std::string_view colour_name(int colour) { return kColourNames[static_cast<std::size_t>(colour & 15)]; }

std::string block_colour_words(std::uint8_t attribute) {
  return std::string(colour_name(attribute & 15)) + blinking(attribute);
}

std::string text_colour_words(std::uint8_t attribute) {
  // Cells take the background mod 8: bits 4-6.
  return std::string(colour_name(attribute & 15)) + " on " + std::string(colour_name((attribute >> 4) & 7)) +
         blinking(attribute);
}
