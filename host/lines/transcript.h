#pragma once
// The screen told as plain lines: what changed since the last lines were
// printed, the question at each wait, the answers, the bell and a long
// copy's progress. UTF-8 text only: no escape sequence, no carriage
// return, no cursor movement, so a screen reader, a braille display, a
// serial console or a pipe reads it as it comes.
//
// What is printed:
//  - at each show, the runs of text (screen_runs.h) that are new or changed
//    since they were last printed, in reading order; frame glyphs and blank
//    rows are left out, a cleared screen is one empty line;
//  - a text run in colours other than the last question's, or whose colours
//    changed, is followed by them in words: "(yellow on blue)";
//  - at a wait, the question: the last run that starts before the cursor
//    (the one it stands in, or the one above when a line end moved the
//    cursor down), up to the cursor, on a line of its own and followed by one
//    blank, with no line end, so that the answer is typed after it. A run that
//    goes on past the cursor (a value shown where the answer is typed) is also
//    printed whole if it changed. At a look for keys typed ahead, which a wait
//    may follow at once, that run is held back until the next show;
//  - the answer, when no terminal echoes it (a pipe, a response file), then
//    the line end; the cells the answer's echo fills are taken as printed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/lines/screen_runs.h"
#include "platform/cell_grid.h"
#include "platform/display.h"
#include "platform/keyboard.h"

// Where the transcript's text goes; each call is one whole piece.
using TranscriptSink = std::function<void(std::string_view text)>;

class Transcript {
 public:
  // echo_answers: write each answer after its question (nobody else echoes it).
  Transcript(TranscriptSink sink, bool echo_answers);

  // The console shows its cells: the changes, and the question when the
  // show is a wait's.
  void show(const CellGrid& grid, const CursorView& cursor);
  // The next show is the screen of a wait for kind.
  void waiting(WaitKind kind);
  // A wait announced and not shown (no show came): its lines now.
  void settle_wait();
  // What the program waits for now: the kind of the last wait shown.
  WaitKind wait_kind() const { return wait_kind_; }

  // A key that answers the wait: one key ends a one-key answer, Enter a line.
  void key_taken(Key key);
  // The dialogue took this answer (in its own terms); if no key told it (a
  // keyboard in front answered, an answers file), it is written after its
  // question, which nobody echoed.
  void answer_taken(std::string_view answer);
  // The bell: one BEL character.
  void bell();
  // A copy's progress overlay: a line at most once per quarter of a copy
  // that has run longer than 2 s, "A:vorla.exe 25%".
  void progress(const Overlay& overlay);
  void progress_ended();
  // The end: the last changes, and a line end if the last line is open.
  void finish();

 private:
  // Every run new or changed since printed; question is left to print_question.
  void print_changes(const CellGrid& grid, const std::optional<ScreenRun>& question, const CursorView& cursor);
  void print_question(const CellGrid& grid, const CursorView& cursor);
  void print_run(const CellGrid& grid, const ScreenRun& run);
  // A line of its own, after closing an open one.
  void line(std::string_view text);
  // Applies the answer's echo to what was printed, writes it if asked.
  void end_answer();
  void flush();

  TranscriptSink sink_;
  bool echo_answers_;
  std::string out_;                        // text not yet given to the sink
  CellGrid printed_;                       // the cells as the reader has them
  CellGrid latest_;                        // the cells of the last show
  CursorView latest_cursor_;               // the cursor of the last show
  bool cleared_ = false;                   // a clear not yet printed as an empty line
  std::optional<WaitKind> announced_;      // a wait whose screen is still to come
  WaitKind wait_kind_ = WaitKind::key;     // the wait last shown
  std::optional<std::uint8_t> question_colours_;  // the attribute of the last question
  CursorView question_cursor_;             // where the answer's echo starts
  std::string answer_;                     // the line entry's codes so far
  bool line_open_ = false;                 // the last line is a question still unanswered
  bool at_line_start_ = true;              // nothing written, or a line end last
  bool last_line_empty_ = false;           // the last line written was an empty one
  int progress_quarter_ = -1;              // the quarter of the copy last printed
};
