#pragma once
// The Display and Bell of the line frontend: what the console shows goes to
// the transcript, which prints it as plain lines.

#include "host/lines/transcript.h"
#include "platform/bell.h"
#include "platform/display.h"

class LinesDisplay final : public Display {
 public:
  // progress false (--no-progress): a copy's progress is never told.
  explicit LinesDisplay(Transcript& transcript, bool progress = true)
      : transcript_(transcript), progress_(progress) {}
  // The border has no words: it changes nothing a reader can act on.
  void show(const CellGrid& grid, std::uint8_t border, const CursorView& cursor) override;
  // A copy's progress, told as a line now and then; no overlay.
  void show_overlay(const Overlay& overlay) override;
  void clear_overlay() override;
  void waiting(WaitKind kind) override;

 private:
  Transcript& transcript_;
  bool progress_;
};

// The bell as one BEL character in the transcript.
class LinesBell final : public Bell {
 public:
  explicit LinesBell(Transcript& transcript) : transcript_(transcript) {}
  void ring() override;

 private:
  Transcript& transcript_;
};

// A keyboard in front of another that tells the transcript each key that
// answers a wait, so that the answer is printed where nobody echoes it.
// Keys taken by poll (typed-ahead keys dropped) answer nothing.
class TranscribedKeyboard final : public Keyboard {
 public:
  TranscribedKeyboard(Keyboard& keys, Transcript& transcript) : keys_(keys), transcript_(transcript) {}
  std::optional<Key> poll() override { return keys_.poll(); }
  Key wait() override;
  void flush() override { keys_.flush(); }
  void asking(Question q) override { keys_.asking(q); }
  void answer_taken(Question q, std::string_view answer) override;

 private:
  Keyboard& keys_;
  Transcript& transcript_;
};
