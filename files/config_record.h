#pragma once
// VEZOVODA.DAT: the nine-field configuration record through the file channel.

#include <cstdint>
#include <span>
#include <variant>

#include "runtime/runtime.h"
#include "runtime/text.h"

// The nine fields of VEZOVODA.DAT, in the file's order.
struct ConfigRecord {
  Text state_letter;                // field 1
  Text monitor_answer;              // field 2: "Y" or "N", the colour-monitor flag
  std::int16_t reset_number = 0;    // field 3
  std::int16_t carried_number = 0;  // field 4, passed on unchanged
  std::int16_t fg_color = 0;        // field 5: 0-15
  std::int16_t bg_color = 0;        // field 6: 0-7
  std::int16_t border_color = 0;    // field 7: 0-7
  std::int16_t accent_color = 0;    // field 8: 0-15
  Text carried_text;                // field 9, passed on unchanged
  friend bool operator==(const ConfigRecord&, const ConfigRecord&) = default;
};

// One field of the record: its name (the log's key) and where it is held.
struct ConfigField {
  const char* name;
  std::variant<Text ConfigRecord::*, std::int16_t ConfigRecord::*> member;
};

// The nine fields in the file's order: the write, the read and the log's
// line all go by this list.
std::span<const ConfigField> config_record_fields();

// Writes the nine lines (CR LF each) and closes the file channel.
void write_config_record(const ConfigRecord& record, Runtime& rt);
// Nine reads into the fields, each stored as soon as read; closes the file channel.
void read_config_record(ConfigRecord& record, Runtime& rt);
