#pragma once
// VORLA.DAT as this program reads it: a header and up to 104 six-integer records.

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/runtime.h"
#include "runtime/text.h"

constexpr std::size_t kDataRecords = 104;         // records read at most
constexpr std::size_t kDataFieldsPerRecord = 6;   // integers in a record

// Records 1 to kDataRecords, positions 1 to kDataFieldsPerRecord; index 0 unused.
using DataTable = std::array<std::array<std::int16_t, kDataFieldsPerRecord + 1>, kDataRecords + 1>;

// What a read of VORLA.DAT leaves, each part stored as soon as it is read.
struct DataFile {
  Text header;                // the first field
  std::int16_t loaded = 0;    // 1 once the header was read
  DataTable table{};          // the records read
};

// Reads from the file channel into data; leaves the channel open.
void read_data_file(DataFile& data, Runtime& rt);
