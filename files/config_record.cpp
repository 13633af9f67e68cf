// VEZOVODA.DAT: nine lines, each field's bytes followed by CR LF.

#include "files/config_record.h"

#include <array>
#include <string>

#include "files/field_reader.h"
#include "files/file_channel.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

constexpr std::array<ConfigField, 9> kFields{{
    {"state_letter", &ConfigRecord::state_letter},
    {"monitor_answer", &ConfigRecord::monitor_answer},
    {"reset_number", &ConfigRecord::reset_number},
    {"carried_number", &ConfigRecord::carried_number},
    {"fg_color", &ConfigRecord::fg_color},
    {"bg_color", &ConfigRecord::bg_color},
    {"border_color", &ConfigRecord::border_color},
    {"accent_color", &ConfigRecord::accent_color},
    {"carried_text", &ConfigRecord::carried_text},
}};

bool is_number(const ConfigField& field) {
  return std::holds_alternative<std::int16_t ConfigRecord::*>(field.member);
}

// A field's bytes in the file: a text as it is, a number in decimal (a minus
// sign when negative, no blanks, no plus sign).
Text field_bytes(const ConfigRecord& record, const ConfigField& field) {
  if (is_number(field)) return Text(std::to_string(record.*std::get<std::int16_t ConfigRecord::*>(field.member)));
  return record.*std::get<Text ConfigRecord::*>(field.member);
}

}  // namespace

std::span<const ConfigField> config_record_fields() { return kFields; }

void write_config_record(const ConfigRecord& record, Runtime& rt) {
  Text bytes;
  for (const ConfigField& field : kFields) bytes += field_bytes(record, field) + Text(kLineEnd);
  write_bytes(rt.channels, kFileChannel, bytes);
  // The name before the close frees the channel; the line only once the
  // record stands on the disk.
  std::vector<LogField> logged{LogField{"name", rt.channels.channels[kFileChannel].full_name, LogText::dos_name}};
  close_file(rt.channels, kFileChannel);
  // A number as host text, its decimal digits; a text as the program's own.
  for (const ConfigField& field : kFields) {
    logged.push_back(LogField{field.name, field_bytes(record, field), is_number(field) ? LogText::host : LogText::cp437});
  }
  rt.log.record("record", logged);
}

void read_config_record(ConfigRecord& record, Runtime& rt) {
  // Each field is stored as soon as it is read: an error leaves the fields
  // before it new and the rest as they were.
  for (const ConfigField& field : kFields) {
    if (is_number(field)) {
      record.*std::get<std::int16_t ConfigRecord::*>(field.member) = read_integer_field(rt.channels, kFileChannel);
    } else {
      record.*std::get<Text ConfigRecord::*>(field.member) = read_text_field(rt.channels, kFileChannel);
    }
  }
  close_file(rt.channels, kFileChannel);
}
