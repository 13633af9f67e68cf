// The log that keeps nothing, and the number field.

#include "platform/event_log.h"

namespace {

class NoEventLog final : public EventLog {
 public:
  void record(std::string_view, const std::vector<LogField>&) override {}
};

}  // namespace

EventLog& no_event_log() {
  static NoEventLog log;
  return log;
}

LogField number_field(std::string key, std::int64_t value) {
  return LogField{std::move(key), std::to_string(value), LogText::host};
}
