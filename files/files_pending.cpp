// Bodies still to be written for the record readers and the copy routine.
// Delete each stub as its real definition lands.

#include "files/config_record.h"
#include "files/copy_file.h"
#include "files/data_file.h"
#include "files/field_reader.h"
#include "runtime/pending.h"

Text read_text_field(ChannelTable&, int) { not_built_yet("read_text_field"); }
std::int16_t read_integer_field(ChannelTable&, int) { not_built_yet("read_integer_field"); }
void write_config_record(const SetupState&, Runtime&) { not_built_yet("write_config_record"); }
void read_config_record(SetupState&, Runtime&) { not_built_yet("read_config_record"); }
void read_data_file(SetupState&, Runtime&) { not_built_yet("read_data_file"); }
void CopyFile(std::string_view, std::string_view, std::int16_t&, Runtime&) {
  not_built_yet("CopyFile");
}
void copy_and_report(SetupState&, Runtime&) { not_built_yet("copy_and_report"); }
