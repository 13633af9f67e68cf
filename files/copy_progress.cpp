// A long copy's progress as a terminal overlay.

#include "files/copy_progress.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::int64_t kFirstShowMs = 500;  // a shorter copy shows none
constexpr std::int64_t kUpdateMs = 100;     // at most 10 updates a second
constexpr double kMiB = 1024.0 * 1024.0;

std::string mib(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / kMiB);
  return text;
}

}  // namespace

std::string progress_text(std::string_view name, std::uint64_t done, std::uint64_t total) {
  done = std::min(done, total);
  // An empty file is all there; the percentage is rounded down, so 100%
  // means every byte is across.
  const std::uint64_t percent = total == 0 ? 100 : done * 100 / total;
  const std::string of = mib(total);
  std::string copied = mib(done);
  // The figure copied takes the total's width, so the line does not shift as it grows.
  if (copied.size() < of.size()) copied.insert(0, of.size() - copied.size(), ' ');
  char figures[96];
  std::snprintf(figures, sizeof figures, " %3u%%  %s of %s MiB", static_cast<unsigned>(percent),
                copied.c_str(), of.c_str());
  return std::string(name) + figures;
}

CopyProgress::CopyProgress(Console& console, Clock& clock, std::string_view name, int row, int column)
    : console_(console), clock_(clock), name_(name), row_(row), column_(column),
      started_ms_(clock.now_ms()) {}

void CopyProgress::set_total(std::uint64_t total) {
  total_ = total;
  total_known_ = true;
}

void CopyProgress::advance(std::uint64_t done) {
  if (!total_known_) return;
  const std::int64_t now = clock_.now_ms();
  if (now - started_ms_ < kFirstShowMs) return;
  if (shown_ && now - shown_ms_ < kUpdateMs) return;
  // The overlay lies on the screen as it is now.
  show_pending(console_);
  // The covered cells' background under the foreground (and blink) of the
  // colours the report line will be printed in.
  const std::uint8_t foreground = current_attribute(console_.state) & 0x8F;
  Overlay overlay{row_, column_, {}};
  int column = column_;
  for (char c : progress_text(name_, done, total_)) {
    if (column > kScreenColumns) break;
    const std::uint8_t background = console_.grid.at(row_, column++).attribute & 0x70;
    overlay.cells.push_back(Cell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(background | foreground)});
  }
  console_.display.show_overlay(overlay);
  shown_ = true;
  shown_ms_ = now;
}

void CopyProgress::end() {
  if (!shown_) return;
  shown_ = false;
  console_.display.clear_overlay();
}
