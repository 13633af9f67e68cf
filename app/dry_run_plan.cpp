// The dry run's plan as text.

#include "app/dry_run_plan.h"

#include <chrono>

#include "host/log/logfmt.h"
#include "host/text/cp437.h"

namespace {

// Falls through to the last return for unchanged, so a value outside the enumerators reads
// "unchanged" too.
std::string change_name(PlannedFile::Change c) {
  switch (c) {
    case PlannedFile::Change::created:
      return "new";
    case PlannedFile::Change::replaced:
      return "replaced";
    case PlannedFile::Change::unchanged:
      break;
  }
  return "unchanged";
}

// The two parts are summed in nanoseconds and then cast to the system clock's own tick, because
// its time_point takes no finer duration implicitly.
std::string iso_time(const DosFileTime& t) {
  const auto when = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::seconds(t.seconds) + std::chrono::nanoseconds(t.nanoseconds)));
  return iso_time_ms(when);
}

// The leading blank lets pairs be appended straight after a line's first word. Only the value goes
// through logfmt_value, so a key must already be a plain word.
std::string pair(std::string_view key, const std::string& value) {
  return " " + std::string(key) + "=" + logfmt_value(value);
}

}  // namespace

void PlanLog::record(std::string_view event, const std::vector<LogField>& fields) {
  // The fields are copied before the event is passed on; other events are only passed on.
  if (event == "record") records_.push_back(fields);
  inner_.record(event, fields);
}

// The status line comes last even when there are no files and no records.
std::string plan_text(const std::vector<PlannedFile>& files, const std::vector<std::vector<LogField>>& records,
                      int status) {
  std::string out;
  for (const PlannedFile& f : files) {
    out += "file" + pair("name", cp437_host_text(f.name)) + pair("path", f.host_path) +
           pair("bytes", std::to_string(f.bytes)) + pair("time", iso_time(f.time)) +
           pair("change", change_name(f.change)) + "\n";
  }
  for (const std::vector<LogField>& fields : records) {
    out += "record";
    // The record's own texts are code page 437; the numbers are host digits.
    for (const LogField& field : fields) {
      out += pair(field.key, field.text == LogText::host ? field.value : cp437_host_text(field.value));
    }
    out += "\n";
  }
  return out + "status=" + std::to_string(status) + "\n";
}
