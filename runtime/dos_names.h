#pragma once
// The file name rules: testing a name and completing it to "D:\PATH\NAME.EXT".

#include <string_view>

#include "platform/dos_disk.h"
#include "runtime/text.h"

// Applies the eight name rules; raises 52, 64 or 68.
Text complete_file_name(std::string_view name, const DosDisk& disk);
