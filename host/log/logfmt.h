#pragma once
// The install log's line form: logfmt, time first. For example
//   time=2026-12-24T12:40:22.123Z event=answer key=c
// A value stands bare unless it is empty or holds a blank, '=', '"', a
// control byte or bytes that are no UTF-8; then it is quoted, with \" \\ \n
// \r \t and \xNN for every other such byte.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// key and value, both already host text (UTF-8).
using LogPair = std::pair<std::string, std::string>;

// The value as a log line writes it: bare or quoted, as above.
std::string logfmt_value(std::string_view value);
// ISO 8601 in UTC with milliseconds: 2026-12-24T12:40:22.123Z.
std::string iso_time_ms(std::chrono::system_clock::time_point when);
// The same for ms since the epoch into out, by arithmetic alone, so that a
// signal handler may call it: the bytes written (kIsoTimeLength), none past.
constexpr std::size_t kIsoTimeLength = 24;
std::size_t format_iso_time_ms(std::int64_t ms, char* out);
// One whole line, ending in LF: time, event, then the pairs in order.
std::string logfmt_line(std::chrono::system_clock::time_point when, std::string_view event,
                        const std::vector<LogPair>& pairs);
