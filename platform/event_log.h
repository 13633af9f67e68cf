#pragma once
// What the program reports as it works, for the install log: an event and
// its fields. The layers above name the events and fill the fields; the
// host side decides where they go and how they are written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What kind of bytes a field's value holds, so that the log can show each as
// the host would.
enum class LogText : std::uint8_t {
  cp437,     // the program's own text (answers, record fields): code page 437
  host,      // host bytes: option values, folders, versions
  dos_name,  // a complete DOS name; the log adds the host path it stands for
  key,       // a key as read_key gives it: one byte, or NUL and a scan code
};

struct LogField {
  std::string key;    // the field's name: lower case, digits and '_'
  std::string value;  // the bytes as the kind says
  LogText text = LogText::cp437;
};

class EventLog {
 public:
  virtual ~EventLog() = default;
  // One event, written at once: a killed run keeps every event before it.
  virtual void record(std::string_view event, const std::vector<LogField>& fields) = 0;
};

// The log of a run that keeps none: every event is dropped.
EventLog& no_event_log();

// A field of a whole number.
LogField number_field(std::string key, std::int64_t value);
