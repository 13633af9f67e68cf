// The runner of the console script form.

#include "tests/support/console_script.h"

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "runtime/line_editor.h"
#include "runtime/run_time_error.h"

namespace test_support {
namespace {

// Reads a quoted text with \" \\ \xNN escapes from in.
std::string quoted(std::istream& in) {
  char c = 0;
  in >> std::ws;
  // Blanks before the text are skipped, so a text may follow its verb or a number after more than
  // one blank.
  if (!in.get(c) || c != '"') {
    ADD_FAILURE() << "script: a text must be in double quotes";
    return {};
  }
  std::string text;
  // The loop condition sees only the characters it reads itself, so a quote taken after a
  // backslash joins the text instead of ending it. The closing quote is consumed, which leaves the
  // stream ready for a next argument.
  while (in.get(c) && c != '"') {
    if (c == '\\' && in.get(c)) {
      if (c == 'x') {
        // Two digits are taken and the third byte stays zero to end the string for stoi: \x41
        // gives 65, the letter A.
        char hex[3] = {0, 0, 0};
        in.get(hex[0]);
        in.get(hex[1]);
        c = static_cast<char>(std::stoi(hex, nullptr, 16));
      }
    }
    text += c;
  }
  return text;
}

// A number, or "-" for a value left out.
std::optional<int> optional_number(std::istream& in) {
  std::string word;
  in >> word;
  // The whole word is compared, so "-3" still goes on to stoi as a negative number.
  if (word == "-") return std::nullopt;
  try {
    return std::stoi(word);
  } catch (const std::logic_error&) {
    // std::logic_error is the base of both exceptions stoi throws, so a word that is no number and
    // one too large for an int both end here.
    ADD_FAILURE() << "script: a number or - expected, not \"" << word << "\"";
    return std::nullopt;
  }
}

// One Runner serves a whole script, so the answer kept by an enter line can be checked several
// lines later.
struct Runner {
  TestRuntime& t;
  std::string answer;

  void command(const std::string& verb, std::istringstream& in) {
    Console& con = t.console();
    if (verb == "at") {
      // The two reads are separate statements because C++ leaves the order of evaluating call
      // arguments open; read inside the call, row and column could change places.
      const std::optional<int> r = optional_number(in);
      const std::optional<int> c = optional_number(in);
      set_cursor(con, r, c);
    } else if (verb == "colors") {
      int f = 0, b = 0, border = 0;
      in >> f >> b;
      std::optional<int> border_value;
      // With no third number the extraction fails and the border stays left out, which differs
      // from passing 0.
      if (in >> border) border_value = border;
      set_colors(con, f, b, border_value);
    } else if (verb == "print" || verb == "println") {
      print_text(con, quoted(in), verb == "println" ? LineEnd::yes : LineEnd::no);
    } else if (verb == "int" || verb == "intln") {
      int n = 0;
      in >> n;
      // The number is narrowed to 16 bits, so 40000 would be printed as -25536.
      print_integer(con, static_cast<std::int16_t>(n), verb == "intln" ? LineEnd::yes : LineEnd::no);
    } else if (verb == "char") {
      int n = 0;
      in >> n;
      print_char(con, static_cast<std::uint8_t>(n));
    } else if (verb == "lineend") {
      line_end(con);
    } else if (verb == "clear") {
      clear_screen(con);
    } else if (verb == "labels") {
      std::string on;
      in >> on;
      set_key_label_line(con, on == "on");
    } else if (verb == "keys") {
      // The keys start after the one blank that follows the word: blanks
      // beyond it are keys.
      std::string rest;
      std::getline(in, rest);
      if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
      t.feed(rest);
    } else if (verb == "enter") {
      answer = enter_line(con, quoted(in));
    } else if (verb == "answer") {
      EXPECT_EQ(answer, quoted(in));
    } else if (verb == "break") {
      std::string prompt = quoted(in);
      EXPECT_THROW(enter_line(con, prompt), BreakRequested);
    } else if (verb == "row") {
      int r = 0;
      in >> r;
      EXPECT_EQ(t.row(r), quoted(in)) << "row " << r;
    } else if (verb == "cells") {
      int r = 0, c = 0;
      in >> r >> c;
      std::string want = quoted(in);
      // Columns count from 1 and string positions from 0. Only as many cells as the wanted text
      // has are compared: cells 3 5 "AB" looks at columns 5 and 6 of row 3.
      EXPECT_EQ(row_text(t.grid(), r).substr(c - 1, want.size()), want) << "row " << r << " from column " << c;
    } else if (verb == "attr") {
      int r = 0, c = 0, a = 0;
      in >> r >> c >> a;
      EXPECT_EQ(t.grid().at(r, c).attribute, a) << "attribute at " << r << "," << c;
    } else if (verb == "cursor") {
      int r = 0, c = 0;
      in >> r >> c;
      EXPECT_EQ(con.state.row, r) << "cursor row";
      EXPECT_EQ(con.state.column, c) << "cursor column";
    } else if (verb == "beeps") {
      int n = 0;
      in >> n;
      EXPECT_EQ(t.bell.rings, n) << "beeps";
    } else if (verb == "error") {
      int n = 0;
      std::string inner;
      in >> n >> inner;
      try {
        // The stream already stands behind the inner verb, so the nested call reads its arguments
        // from the same line. An exception of another type passes through.
        command(inner, in);
        ADD_FAILURE() << "expected run-time error " << n;
      } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number, n);
      }
    } else {
      ADD_FAILURE() << "script: unknown command " << verb;
    }
  }
};

}  // namespace

void run_console_script(TestRuntime& rt, std::string_view script) {
  Runner runner{rt, {}};
  std::istringstream lines{std::string(script)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    std::string verb;
    // Blank lines and # lines are skipped after being counted, so the reported number matches the
    // line's place in the script.
    if (!(in >> verb) || verb.front() == '#') continue;
    // The trace lasts until the end of this loop pass, so it covers every failure the command
    // raises.
    SCOPED_TRACE("script line " + std::to_string(number) + ": " + line);
    runner.command(verb, in);
  }
}

}  // namespace test_support
