// The field reader: how one text or integer field comes off an input channel.

#include "files/field_reader.h"

#include "runtime/run_time_error.h"

namespace {

constexpr int kInputPastEnd = 62;
constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kQuote = 0x22;
constexpr std::uint8_t kComma = 0x2C;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kNul = 0x00;

// Bytes of one field as they are collected; a text longer than any text can
// be keeps its first kMaxTextLength bytes.
void keep(Text& field, std::uint8_t b) {
  if (field.size() < kMaxTextLength) field.push_back(static_cast<char>(b));
}

// The first byte after the spaces; error 62 when the file ends first.
std::uint8_t first_byte_after_spaces(ChannelTable& table, int channel) {
  for (;;) {
    const std::optional<std::uint8_t> b = read_byte(table, channel);
    if (!b) raise_error(kInputPastEnd);
    if (*b != kSpace) return *b;
  }
}

// After a CR that ends a field: an LF directly after it goes with it.
void take_lf_after_cr(ChannelTable& table, int channel) {
  const std::optional<std::uint8_t> b = read_byte(table, channel);
  if (b && *b != kLf) unread_byte(table, channel);
}

// After a quoted field or a number ended by a space: spaces, then one comma
// or one CR (with its LF) belong to this field; any other byte stays.
void take_separator(ChannelTable& table, int channel) {
  std::optional<std::uint8_t> b = read_byte(table, channel);
  while (b && *b == kSpace) b = read_byte(table, channel);
  if (!b || *b == kComma) return;
  if (*b == kCr) {
    take_lf_after_cr(table, channel);
    return;
  }
  unread_byte(table, channel);
}

// A CR met while collecting a field: one right after an LF (an LF CR line
// end) is dropped and the field goes on; any other ends the field, with the
// LF directly after it consumed.
bool cr_ends_field(ChannelTable& table, int channel, bool& after_lf) {
  if (after_lf) {
    after_lf = false;
    return false;
  }
  take_lf_after_cr(table, channel);
  return true;
}

Text read_quoted(ChannelTable& table, int channel) {
  Text field;
  for (;;) {
    const std::optional<std::uint8_t> b = read_byte(table, channel);
    if (!b || *b == kQuote) break;
    if (*b != kNul) keep(field, *b);
  }
  take_separator(table, channel);
  return field;
}

Text read_unquoted(ChannelTable& table, int channel, std::uint8_t first) {
  Text field;
  bool after_lf = false;  // the last byte that counted was an LF
  std::optional<std::uint8_t> b = first;
  for (; b; b = read_byte(table, channel)) {
    if (*b == kNul) continue;  // dropped as if it were not there
    if (*b == kComma) break;
    if (*b == kCr) {
      if (cr_ends_field(table, channel, after_lf)) break;
      continue;
    }
    if (*b == kLf) {
      after_lf = true;
      continue;
    }
    after_lf = false;
    keep(field, *b);
  }
  // Leading spaces and tabs go, trailing spaces go; trailing tabs stay.
  std::size_t start = 0;
  while (start < field.size() && (field[start] == ' ' || field[start] == '\t')) ++start;
  std::size_t end = field.size();
  while (end > start && field[end - 1] == ' ') --end;
  return field.substr(start, end - start);
}

// The part of a collected integer field that its conversion reads: leading
// spaces, tabs and LF bytes are ignored, and the number ends at the first
// tab or LF after them (a space or CR has already ended the field), where
// numeric_value alone would read on across them.
std::string_view number_part(std::string_view field) {
  const std::size_t start = field.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) return {};
  field.remove_prefix(start);
  return field.substr(0, field.find_first_of("\t\n"));
}

}  // namespace

Text read_text_field(ChannelTable& table, int channel) {
  const std::uint8_t first = first_byte_after_spaces(table, channel);
  if (first == kQuote) return read_quoted(table, channel);
  return read_unquoted(table, channel, first);
}

std::int16_t read_integer_field(ChannelTable& table, int channel) {
  Text field;
  bool after_lf = false;  // the last byte that counted was an LF
  bool ended_at_space = false;
  std::optional<std::uint8_t> b = first_byte_after_spaces(table, channel);
  for (; b; b = read_byte(table, channel)) {
    if (*b == kNul) continue;
    if (*b == kSpace) {
      ended_at_space = true;
      break;
    }
    if (*b == kComma) break;
    if (*b == kCr) {
      if (cr_ends_field(table, channel, after_lf)) break;
      continue;
    }
    // LF bytes stay in the field here; the conversion skips them.
    after_lf = *b == kLf;
    keep(field, *b);
  }
  if (ended_at_space) take_separator(table, channel);
  return round_to_integer(numeric_value(number_part(field)));
}
