#pragma once
// A long copy's progress, laid over the row where its report line will
// stand: a terminal overlay, never cells, gone before the report is printed.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "runtime/console.h"

// What the overlay reads: the name as the report prints it, the percentage
// and the MiB copied of the total, e.g. "A:vorla.exe\0  43%  110.2 of 256.0 MiB".
std::string progress_text(std::string_view name, std::uint64_t done, std::uint64_t total);

// One copy's progress. Nothing shows until the copy has run for 0.5 s;
// then at most 10 updates a second. The destructor takes it away, so no
// way out of the copy (a fault, an ending signal) leaves it standing.
class CopyProgress {
 public:
  // The report line will start at row, column with name; the copy starts now.
  CopyProgress(Console& console, Clock& clock, std::string_view name, int row, int column);
  ~CopyProgress() { end(); }
  CopyProgress(const CopyProgress&) = delete;
  CopyProgress& operator=(const CopyProgress&) = delete;

  // The source's size, once it is open; until then nothing can show.
  void set_total(std::uint64_t total);
  // done bytes are copied: shows or updates the overlay when it is time.
  void advance(std::uint64_t done);
  // Takes the overlay away; the cells under it show again.
  void end();

 private:
  Console& console_;
  Clock& clock_;
  std::string name_;            // as the report prints it, NUL included
  int row_;                     // the report line's row and first column
  int column_;
  std::int64_t started_ms_;     // when the copy began
  std::int64_t shown_ms_ = 0;   // when the overlay was last drawn
  bool shown_ = false;          // the overlay stands now
  bool total_known_ = false;    // set_total was called
  std::uint64_t total_ = 0;     // the source's size
};
