// VORLA.DAT as this program reads it: a header field, then six-integer records.

#include "files/data_file.h"

#include "files/field_reader.h"

namespace {

constexpr int kChannel = 1;
constexpr std::size_t kMaxRecords = 104;
constexpr std::size_t kFieldsPerRecord = 6;

}  // namespace

void read_data_file(SetupState& s, Runtime& rt) {
  s.data_header = read_text_field(rt.channels, kChannel);
  s.data_loaded = 1;
  for (std::size_t record = 1; record <= kMaxRecords; ++record) {
    // The end is looked for between records only: inside a record it is the
    // field read that meets it (error 62). After record 104 nothing is read.
    if (at_end_of_file(rt.channels, kChannel)) return;
    for (std::size_t position = 1; position <= kFieldsPerRecord; ++position) {
      s.data_table[record][position] = read_integer_field(rt.channels, kChannel);
    }
  }
}
