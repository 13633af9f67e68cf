/*
 * Packs words greedily into lines with wrap, drops the lines that do not fit, and halves the spare
 * rows and columns to place the rest.
 */
#include "host/terminal/notice_layout.h"

#include <algorithm>

namespace {

// The lines of text wrapped to width (at least 1).
std::vector<std::string> wrap(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    // The last word has no blank after it: find gives npos, which min turns into the text's end.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end;
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += ' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    // A word wider than the terminal fills whole lines; its rest starts the next.
    while (word.size() > width) {
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    line = std::string(word);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<NoticeLine> layout_notice(std::string_view text, int rows, int columns) {
  // With a width of 0, wrap would cut empty pieces off a word forever.
  if (rows <= 0 || columns <= 0) return {};
  std::vector<std::string> lines = wrap(text, static_cast<std::size_t>(columns));
  if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
  // Not negative, as the lines were cut to rows first; an odd spare row goes below: 4 rows and 1
  // line give 1.
  const int top = (rows - static_cast<int>(lines.size())) / 2;
  std::vector<NoticeLine> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int length = static_cast<int>(lines[i].size());
    out.push_back({top + static_cast<int>(i), (columns - length) / 2, std::move(lines[i])});
  }
  return out;
}
