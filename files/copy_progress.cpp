// A long copy's progress as a terminal overlay.

#include "files/copy_progress.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

constexpr std::int64_t kFirstShowMs = 500;  // a shorter copy shows none
constexpr std::int64_t kUpdateMs = 100;     // at most 10 updates a second
constexpr double kMiB = 1024.0 * 1024.0;

// Mebibytes with one decimal, rounded to the nearest.
std::string mib(std::uint64_t bytes) {
  char text[32];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, static_cast<double>(bytes) / kMiB, std::chars_format::fixed, 1);
  (void)error;  // 2^64 bytes take 15 characters
  return std::string(text, end);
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
  std::string figure = std::to_string(percent);
  figure.insert(0, 3 - figure.size(), ' ');  // percent is at most 100
  return std::string(name) + " " + figure + "%  " + copied + " of " + of + " MiB";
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
  // In the colours the report line will be printed in, over the cells' background.
  const int percent = total_ == 0 ? 100 : static_cast<int>(std::min(done, total_) * 100 / total_);
  show_overlay_text(console_, row_, column_, progress_text(name_, done, total_),
                    CopyShare{percent, now - started_ms_});
  shown_ = true;
  shown_ms_ = now;
}

void CopyProgress::end() {
  if (!shown_) return;
  shown_ = false;
  clear_overlay(console_);
}
