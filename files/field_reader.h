#pragma once
// One field of a sequential input file: a text read or an integer read.

#include <cstdint>

#include "runtime/channels.h"
#include "runtime/text.h"

// Error 62 at the end of the file.
Text read_text_field(ChannelTable& table, int channel);
// Error 62 at the end of the file, error 6 outside -32768..32767.
std::int16_t read_integer_field(ChannelTable& table, int channel);
