// The screen as plain lines: changes, questions, answers, bell, progress.

#include "host/lines/transcript.h"

#include <algorithm>
#include <utility>

#include "host/lines/colour_words.h"
#include "host/text/cp437.h"

namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCtrlU = 21;
constexpr std::uint8_t kCtrlC = 3;
// A copy this short tells nothing: it is over before the line is read.
constexpr std::int64_t kLongCopyMs = 2000;
constexpr int kPercentPerQuarter = 25;

std::string utf8_of(std::string_view codes) {
  std::string out;
  for (char c : codes) out += encode_utf8(cp437_to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

// The text of the first cells of an overlay, up to its first blank: the
// name of the file a copy's progress is about.
std::string overlay_name(const Overlay& overlay) {
  std::string codes;
  for (const Cell& cell : overlay.cells) {
    if (is_blank_glyph(cell.code)) break;
    codes += static_cast<char>(cell.code);
  }
  return utf8_of(codes);
}

}  // namespace

Transcript::Transcript(TranscriptSink sink, bool echo_answers)
    : sink_(std::move(sink)), echo_answers_(echo_answers) {
  // Nothing to part from yet: the first clear prints no empty line.
  last_line_empty_ = true;
}

void Transcript::show(const CellGrid& grid, const CursorView& cursor) {
  latest_ = grid;
  latest_cursor_ = cursor;
  cleared_ = cleared_ || grid.cleared;
  if (announced_) {
    settle_wait();
    return;
  }
  print_changes(grid, std::nullopt, cursor);
  flush();
}

void Transcript::waiting(WaitKind kind) { announced_ = kind; }

void Transcript::settle_wait() {
  if (!announced_) return;
  const WaitKind kind = *announced_;
  announced_.reset();
  if (kind == WaitKind::typed_ahead) {
    // A wait for the question may follow at once: its run is held back, to be
    // printed as the question then, or as a change at the next show.
    const std::optional<ScreenRun> held = question_run(latest_, latest_cursor_.row, latest_cursor_.column);
    const CellGrid before = printed_;
    print_changes(latest_, held, CursorView{.row = 0});  // row 0: the whole run is held
    if (held) {
      for (int column = held->start; column <= held->end; ++column) {
        printed_.at(held->row, column) = before.at(held->row, column);
      }
    }
    flush();
    return;
  }
  wait_kind_ = kind;
  // The further keys of a line entry change only its echo: told once it ends.
  if (wait_kind_ == WaitKind::line_more) return;
  print_question(latest_, latest_cursor_);
  flush();
}

void Transcript::print_question(const CellGrid& grid, const CursorView& cursor) {
  const std::optional<ScreenRun> question = question_run(grid, cursor.row, cursor.column);
  if (question) {
    if (std::optional<std::uint8_t> colours = run_text_attribute(grid, *question)) question_colours_ = colours;
  }
  print_changes(grid, question, cursor);
  std::string text;
  if (question) {
    text = run_words(grid, *question, question->row == cursor.row ? cursor.column - 1 : question->end);
  }
  if (line_open_) out_ += '\n';
  out_ += text + " ";
  line_open_ = true;
  at_line_start_ = false;
  last_line_empty_ = false;
  question_cursor_ = cursor;
  answer_.clear();
}

void Transcript::print_changes(const CellGrid& grid, const std::optional<ScreenRun>& question,
                               const CursorView& cursor) {
  if (cleared_ && !last_line_empty_) line("");
  cleared_ = false;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (const ScreenRun& run : row_runs(grid, row)) {
      if (run_unchanged(grid, printed_, run)) continue;
      // The question is printed as such; only what stands past the cursor
      // (a value the answer replaces) asks for the whole run as well.
      if (question && run == *question && !(run.row == cursor.row && run.end >= cursor.column)) continue;
      print_run(grid, run);
    }
  }
  printed_ = grid;
}

void Transcript::print_run(const CellGrid& grid, const ScreenRun& run) {
  std::string words = run_words(grid, run, run.end);
  bool has_blocks = false;
  for (int column = run.start; column <= run.end; ++column) {
    has_blocks = has_blocks || is_block_glyph(grid.at(run.row, column).code);
  }
  // A run with blocks is told by their colours; its numbers need none.
  const std::optional<std::uint8_t> colours = has_blocks ? std::nullopt : run_text_attribute(grid, run);
  if (colours) {
    const bool not_the_question_s = question_colours_ && *colours != *question_colours_;
    // The same text as printed before, in other colours: a sample line repainted.
    bool same_text = true;
    bool recoloured = false;
    for (int column = run.start; column <= run.end; ++column) {
      const Cell now = grid.at(run.row, column);
      const Cell before = printed_.at(run.row, column);
      same_text = same_text && now.code == before.code;
      recoloured = recoloured || now.attribute != before.attribute;
    }
    const bool repainted = same_text && recoloured;
    if (not_the_question_s || repainted) words += " (" + text_colour_words(*colours) + ")";
  }
  line(words);
}

void Transcript::line(std::string_view text) {
  if (line_open_) out_ += '\n';
  line_open_ = false;
  out_ += text;
  out_ += '\n';
  at_line_start_ = true;
  last_line_empty_ = text.empty();
}

void Transcript::key_taken(Key key) {
  if (wait_kind_ == WaitKind::key) {
    answer_.clear();
    if (key.code >= 32) answer_ += static_cast<char>(key.code);
    end_answer();
    return;
  }
  // A line entry: its keys as the editor takes the common ones.
  switch (key.code) {
    case kEnter:
    case kCtrlC:  // the break: what was typed stands, and the stop follows
      end_answer();
      return;
    case kBackspace:
      if (!answer_.empty()) answer_.pop_back();
      return;
    case kEsc:
    case kCtrlU: answer_.clear(); return;
    case kTab: answer_ += ' '; return;
    default:
      if (key.code >= 32) answer_ += static_cast<char>(key.code);
  }
}

void Transcript::end_answer() {
  if (wait_kind_ != WaitKind::key) {
    // The line's echo stands after the question: the reader has seen it.
    int column = question_cursor_.column;
    for (char c : answer_) {
      if (column > kScreenColumns) break;
      Cell& cell = printed_.at(question_cursor_.row, column++);
      cell.code = static_cast<std::uint8_t>(c);
      cell.attribute = question_colours_.value_or(cell.attribute);
    }
  }
  if (line_open_) {
    if (echo_answers_) out_ += utf8_of(answer_) + "\n";
    line_open_ = false;
    at_line_start_ = true;
  }
  answer_.clear();
  flush();
}

void Transcript::answer_taken(std::string_view answer) {
  if (!line_open_) return;
  out_ += utf8_of(answer) + "\n";
  line_open_ = false;
  at_line_start_ = true;
  flush();
}

void Transcript::bell() {
  out_ += '\a';
  flush();
}

void Transcript::progress(const Overlay& overlay) {
  if (!overlay.copy || overlay.copy->running_ms <= kLongCopyMs) return;
  const int percent = std::clamp(overlay.copy->percent, 0, 100);
  const int quarter = percent / kPercentPerQuarter;
  if (quarter <= progress_quarter_) return;
  progress_quarter_ = quarter;
  line(overlay_name(overlay) + " " + std::to_string(percent) + "%");
  flush();
}

void Transcript::progress_ended() { progress_quarter_ = -1; }

void Transcript::finish() {
  announced_.reset();
  print_changes(latest_, std::nullopt, latest_cursor_);
  if (line_open_ || !at_line_start_) out_ += '\n';
  line_open_ = false;
  at_line_start_ = true;
  flush();
}

void Transcript::flush() {
  if (out_.empty()) return;
  sink_(out_);
  out_.clear();
}
