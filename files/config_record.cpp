// VEZOVODA.DAT: nine lines, each field's bytes followed by CR LF.

#include "files/config_record.h"

#include <charconv>

#include "files/field_reader.h"

namespace {

constexpr int kChannel = 1;
constexpr std::string_view kLineEnd = "\r\n";

void add_line(Text& out, std::string_view text) {
  out += text;
  out += kLineEnd;
}

// Decimal, a minus sign for a negative value, no blanks, no plus sign.
void add_line(Text& out, std::int16_t value) {
  char digits[8];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // six characters always fit
  add_line(out, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

void write_config_record(const SetupState& s, Runtime& rt) {
  Text record;
  add_line(record, s.state_letter);
  add_line(record, s.monitor_answer);
  add_line(record, s.reset_number);
  add_line(record, s.carried_number);
  add_line(record, s.fg_color);
  add_line(record, s.bg_color);
  add_line(record, s.border_color);
  add_line(record, s.accent_color);
  add_line(record, s.carried_text);
  write_bytes(rt.channels, kChannel, record);
  // The name before the close frees the channel; the line only once the
  // record stands on the disk.
  const Text name = rt.channels.channels[kChannel].full_name;
  close_file(rt.channels, kChannel);
  rt.log.record("record", {
                              LogField{"name", name, LogText::dos_name},
                              LogField{"state_letter", s.state_letter},
                              LogField{"monitor_answer", s.monitor_answer},
                              number_field("reset_number", s.reset_number),
                              number_field("carried_number", s.carried_number),
                              number_field("fg_color", s.fg_color),
                              number_field("bg_color", s.bg_color),
                              number_field("border_color", s.border_color),
                              number_field("accent_color", s.accent_color),
                              LogField{"carried_text", s.carried_text},
                          });
}

void read_config_record(SetupState& s, Runtime& rt) {
  // Each field is stored as soon as it is read: an error leaves the fields
  // before it new and the rest as they were.
  s.state_letter = read_text_field(rt.channels, kChannel);
  s.monitor_answer = read_text_field(rt.channels, kChannel);
  s.reset_number = read_integer_field(rt.channels, kChannel);
  s.carried_number = read_integer_field(rt.channels, kChannel);
  s.fg_color = read_integer_field(rt.channels, kChannel);
  s.bg_color = read_integer_field(rt.channels, kChannel);
  s.border_color = read_integer_field(rt.channels, kChannel);
  s.accent_color = read_integer_field(rt.channels, kChannel);
  s.carried_text = read_text_field(rt.channels, kChannel);
  close_file(rt.channels, kChannel);
}
