// The exit status table: one meaning per status, and the same table in
// --help, the man page and the README.

#include "runtime/exit_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/host_options.h"
#include "runtime/run_time_error.h"

namespace {

constexpr std::string_view kRunTimeErrors = "5, 6, 52-76, 255";

TEST(ExitStatus, NoStatusHasTwoMeanings) {
  for (int status = 0; status <= 255; ++status) {
    int rows = 0;
    for (const ExitStatusRow& row : exit_status_table()) rows += row.holds(status) ? 1 : 0;
    EXPECT_LE(rows, 1) << "status " << status;
  }
}

TEST(ExitStatus, EachStatusNamesItsRow) {
  struct Case {
    int status;
    std::string_view row;  // "" for a status the program never gives
  };
  const Case cases[] = {
      {0, "0"},       {1, "1"},   {2, "2"},       {3, "3"},       {4, "4"},
      {5, kRunTimeErrors},        {6, kRunTimeErrors},            {52, kRunTimeErrors},
      {76, kRunTimeErrors},       {255, kRunTimeErrors},          {7, "7"},     {8, ""},
      {51, ""},       {77, ""},   {128, ""},      {129, "128 + n"}, {130, "130"},
      {131, "128 + n"},           {143, "128 + n"}, {192, "128 + n"}, {193, ""},
  };
  for (const Case& c : cases) {
    const ExitStatusRow* row = exit_status_row(c.status);
    EXPECT_EQ(row == nullptr ? "" : row->statuses, c.row) << "status " << c.status;
  }
}

TEST(ExitStatus, TheUntrappedErrorStopNeverGivesAnotherRowsStatus) {
  // Every error with a message of its own ends with its number.
  for (int number = 1; number <= 255; ++number) {
    if (error_message(number) == "Unprintable error") continue;
    EXPECT_EQ(run_time_error_status(number), number);
    ASSERT_NE(exit_status_row(number), nullptr) << number;
    EXPECT_EQ(exit_status_row(number)->statuses, kRunTimeErrors) << number;
  }
  // Any other number shows "Unprintable error" and ends as it does.
  for (int number : {1, 2, 3, 4, 7, 51, 77, 130, 143, 254, 255}) {
    EXPECT_EQ(run_time_error_status(number), kExitUnprintable) << number;
  }
}

TEST(ExitStatus, HelpWrapsTheTableWithinAnEightyColumnTerminal) {
  const std::string help = help_text();
  const std::size_t table = help.find("Exit status:\n");
  ASSERT_NE(table, std::string::npos);
  std::istringstream lines(help.substr(table));
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_GT(count, static_cast<int>(exit_status_table().size()));
}

std::string read_source_file(const std::string& relative) {
  std::ifstream in(std::filesystem::path(VEZOVODA_SOURCE_DIR) / relative, std::ios::binary);
  EXPECT_TRUE(in) << relative;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lower case, every run of blanks and line ends one blank: documents wrap
// and capitalise a sentence as they like.
std::string flattened(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

// The words of a man page macro line, quotes removed.
std::vector<std::string> macro_words(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool any = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// A man page section as the reader sees its words: font macros give their
// words (the alternating ones run theirs together), layout macros nothing,
// \- is a hyphen and \e a backslash.
std::string man_section_text(const std::string& section) {
  std::istringstream lines(section);
  std::string text;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(".SH")) continue;
    if (line.starts_with(".")) {
      const std::vector<std::string> words = macro_words(line);
      const std::string macro = words.front();
      if (macro != ".B" && macro != ".I" && macro != ".BR" && macro != ".RB" && macro != ".BI" &&
          macro != ".IR") {
        continue;
      }
      const std::string between = macro.size() == 2 ? " " : "";
      line.clear();
      for (std::size_t i = 1; i < words.size(); ++i) line += (i == 1 ? "" : between) + words[i];
    }
    text += line + "\n";
  }
  for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
  for (std::size_t at; (at = text.find("\\e")) != std::string::npos;) text.replace(at, 2, "\\");
  return flattened(text);
}

// The raw text of a man page section, from its .SH line to the next.
std::string man_section(const std::string& page, std::string_view title) {
  const std::size_t start = page.find(".SH " + std::string(title));
  if (start == std::string::npos) return {};
  return page.substr(start, page.find("\n.SH ", start + 1) - start);
}

TEST(ExitStatus, HelpManPageAndReadmeListEveryRowInTheTablesWords) {
  const std::string help = flattened(help_text());
  const std::string section = man_section(read_source_file("man/vezovoda.1"), "EXIT STATUS");
  const std::string man = man_section_text(section);
  const std::string readme = flattened(read_source_file("README.md"));
  for (const ExitStatusRow& row : exit_status_table()) {
    const std::string entry = flattened(std::string(row.statuses) + " " + std::string(row.meaning));
    EXPECT_NE(help.find(entry), std::string::npos) << "--help lacks: " << entry;
    EXPECT_NE(man.find(entry), std::string::npos) << "man page lacks: " << entry << "\nin: " << man;
    const std::string cells = flattened("| " + std::string(row.statuses) + " | " + std::string(row.meaning));
    EXPECT_NE(readme.find(cells), std::string::npos) << "README lacks: " << cells;
  }
  // No status the table does not have: one entry per row.
  std::size_t entries = 0;
  for (std::size_t at = 0; (at = section.find("\n.TP\n", at)) != std::string::npos; ++at) ++entries;
  EXPECT_EQ(entries, exit_status_table().size());
}

}  // namespace
