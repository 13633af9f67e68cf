#pragma once
// The plan of a dry run, printed at its end: every file the run would write
// (DOS name, host path, bytes, date and time, new, replaced or unchanged),
// every record with its nine fields, and the exit status a real run would
// end with. One logfmt line each:
//   file name=C:\VORLA.EXE path=/srv/c/VORLA.EXE bytes=16 time=2001-09-09T01:46:40.000Z change=new
//   record name=C:\VEZOVODA.DAT state_letter=C monitor_answer=Y reset_number=0 ... carried_text=""
//   status=0

#include <string>
#include <string_view>
#include <vector>

#include "host/drives/dry_run_disk.h"
#include "platform/event_log.h"

// The run's log, passed on, that also keeps the records the run wrote.
class PlanLog final : public EventLog {
 public:
  explicit PlanLog(EventLog& inner) : inner_(inner) {}
  void record(std::string_view event, const std::vector<LogField>& fields) override;
  const std::vector<std::vector<LogField>>& records() const { return records_; }

 private:
  EventLog& inner_;
  std::vector<std::vector<LogField>> records_;  // each "record" event's fields
};

std::string plan_text(const std::vector<PlannedFile>& files, const std::vector<std::vector<LogField>>& records,
                      int status);
