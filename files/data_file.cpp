// VORLA.DAT as this program reads it: a header field, then six-integer records.

#include "files/data_file.h"

#include "files/field_reader.h"
#include "files/file_channel.h"

void read_data_file(DataFile& data, Runtime& rt) {
  data.header = read_text_field(rt.channels, kFileChannel);
  data.loaded = 1;
  for (std::size_t record = 1; record <= kDataRecords; ++record) {
    // The end is looked for between records only: inside a record it is the
    // field read that meets it (error 62). After the last record nothing is read.
    if (at_end_of_file(rt.channels, kFileChannel)) return;
    for (std::size_t position = 1; position <= kDataFieldsPerRecord; ++position) {
      data.table[record][position] = read_integer_field(rt.channels, kFileChannel);
    }
  }
}
