#pragma once
// The decoder's table of escape sequences, built once at start-up from the
// terminal's own description, with the xterm sequences where it lacks them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/key_decoder.h"

// The string capability of that name in the terminal's description, or nothing.
using CapabilityLookup = std::function<std::optional<std::string>(std::string_view name)>;

// Every key of the PC key table that a terminal sends as an escape sequence:
// first the numeric keypad's application forms (ESC O p ... ESC O y and its
// operators, always the keypad), then the terminal's own sequence where it
// is not one of those, then the xterm sequence, then the forms
// other common terminals send for Home, End and F1-F4, each also in
// its other cursor-key form (CSI x / SS3 x), so a terminal in either keypad
// mode is understood.
std::vector<KeySequence> key_sequences(const CapabilityLookup& terminfo);
