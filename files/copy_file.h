#pragma once
// The copy that keeps a file's date and time, and its report line.

#include <cstdint>
#include <string_view>

#include "files/copy_progress.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

// Copies source to dest (both read up to their first NUL): the disk moves
// the bytes itself in pieces where it can, else they pass in 4096-byte
// blocks through read and write; result 0 copied, -1 failed after the
// source opened, or the DOS error of a failed source open. A fault of a disk
// raises its run-time error. progress, when given, learns the source's size
// and each piece or block copied.
void CopyFile(std::string_view source, std::string_view dest, std::int16_t& result, Runtime& rt,
              CopyProgress* progress = nullptr);
// CopyFile on source and dest into result, with its progress over the
// report's place while it runs long, then one report line from column 25 of
// the cursor's row.
void copy_and_report(const Text& source, const Text& dest, std::int16_t& result, Runtime& rt);
