// Bytes the program writes to an 80x25 xterm for its first screen, for one
// typed character and for a whole new screen, against the cells that changed.
//   terminal_bytes DRIVE_A_FOLDER

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"

namespace {

using e2e::PtyTerminal;

// Cells go in row by row from row 1, column 1, so an index means the same place in two snapshots
// of one terminal size: at 80 columns, row 2, column 1 is index 80.
std::vector<e2e::ScreenCell> snapshot(const PtyTerminal& t) {
  std::vector<e2e::ScreenCell> cells;
  for (int r = 1; r <= t.rows(); ++r) {
    for (int c = 1; c <= t.columns(); ++c) cells.push_back(t.cell(r, c));
  }
  return cells;
}

// Counts a cell once however many of its properties differ. The index runs over a, so b must hold
// at least as many cells.
int changed(const std::vector<e2e::ScreenCell>& a, const std::vector<e2e::ScreenCell>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool same = a[i].text == b[i].text && a[i].foreground == b[i].foreground &&
                      a[i].background == b[i].background && a[i].blink == b[i].blink;
    if (!same) ++n;
  }
  return n;
}

// A running total since the start, so a step's own bytes are the difference between two calls.
std::size_t payload(const PtyTerminal& t) { return t.raw_output().size(); }

// With no changed cell the ratio prints as 0.00 instead of dividing by zero; the byte count still
// shows what was sent.
void report(const char* what, std::size_t bytes, int cells) {
  std::printf("%-34s %6zu bytes %5d cells changed  %6.2f bytes/cell\n", what, bytes, cells,
              cells > 0 ? static_cast<double>(bytes) / cells : 0.0);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terminal_bytes DRIVE_A_FOLDER\n");
    return 2;
  }
  e2e::RunOptions options;
  options.arguments = {"--drive", std::string("A=") + argv[1]};
  options.directory = argv[1];
  PtyTerminal t(options);

  // A terminal that has shown nothing yet, to measure the first screen against.
  const std::vector<e2e::ScreenCell> blank = snapshot(t);
  if (!t.wait_for_key_wait()) {
    std::fprintf(stderr, "the program never asked for a key\n%s", t.dump().c_str());
    return 1;
  }
  t.wait_settled();
  std::size_t before = payload(t);
  std::vector<e2e::ScreenCell> screen = snapshot(t);
  report("first screen (the question)", before, changed(blank, screen));

  struct Step {
    const char* what;
    std::string keys;
  };
  // The steps build on each other: each types into the screen the one before it left, so
  // reordering them changes what is measured.
  const Step steps[] = {
      {"one typed character", "a"},
      {"one more typed character", "b"},
      {"Backspace", "\x7f"},
      {"Enter: refused, bell, asked again", "\r"},
      {"y, Enter: the framed screen", "\by\r"},
  };
  for (const Step& s : steps) {
    // Taken before the keys go out, so that the wait below is for a new key wait and not the one
    // already reached.
    const e2e::WaitMark mark = t.key_wait_mark();
    t.send(s.keys);
    t.wait_for_key_wait(e2e::kDefaultDeadline, mark);
    t.wait_settled();
    const std::vector<e2e::ScreenCell> now = snapshot(t);
    report(s.what, payload(t) - before, changed(screen, now));
    // The new baseline for the next step: if the total goes from 5000 to 5040, this step reports
    // 40 and the next counts from 5040.
    before = payload(t);
    screen = now;
  }
  return 0;
}
