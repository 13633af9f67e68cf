// The line frontend's display, bell and the keyboard that tells the answers.

#include "host/lines/lines_display.h"

void LinesDisplay::show(const CellGrid& grid, std::uint8_t border, const CursorView& cursor) {
  (void)border;
  transcript_.show(grid, cursor);
}

void LinesDisplay::show_overlay(const Overlay& overlay) {
  if (progress_) transcript_.progress(overlay);
}

void LinesDisplay::clear_overlay() { transcript_.progress_ended(); }

void LinesDisplay::waiting(WaitKind kind) { transcript_.waiting(kind); }

void LinesBell::ring() { transcript_.bell(); }

void TranscribedKeyboard::answer_taken(Question q, std::string_view answer) {
  keys_.answer_taken(q, answer);
  transcript_.answer_taken(answer);
}

Key TranscribedKeyboard::wait() {
  // The question stands before the answer, whoever gives it.
  transcript_.settle_wait();
  const Key key = keys_.wait();
  transcript_.key_taken(key);
  return key;
}
