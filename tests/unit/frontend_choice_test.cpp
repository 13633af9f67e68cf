// --frontend, and the frontend a run gets: the options against what the
// process's terminal can do.

#include "app/frontend_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/argv.h"

namespace {

// The argument list is a named local so that it lasts until the parser has returned.
ParsedOptions parse(std::vector<std::string> args) {
  files_test::Argv line(std::move(args));
  return parse_host_options(line.argc(), line.argv());
}

TEST(FrontendOptionParse, ScreenOrLinesOnce) {
  // want is compared only where error is empty; in the rows with an error it is not checked.
  struct Case {
    std::vector<std::string> args;
    FrontendOption want;
    std::string error;
  };
  // The value is matched by exact case, so 'Lines' is refused. An empty value counts as a wrong
  // value, while a bare --frontend is a missing one, and each has its own message. Giving the
  // option twice is an error even when both values agree.
  const Case cases[] = {
      {{}, FrontendOption::chosen, ""},
      {{"--frontend", "screen"}, FrontendOption::screen, ""},
      {{"--frontend=lines"}, FrontendOption::lines, ""},
      {{"--frontend=Lines"}, FrontendOption::chosen, "--frontend 'Lines': expected screen or lines"},
      {{"--frontend="}, FrontendOption::chosen, "--frontend '': expected screen or lines"},
      {{"--frontend=lines", "--frontend=lines"}, FrontendOption::lines, "--frontend is given twice"},
      {{"--frontend"}, FrontendOption::chosen, "option '--frontend' needs a value"},
  };
  for (const Case& c : cases) {
    const ParsedOptions p = parse(c.args);
    EXPECT_EQ(p.error, c.error) << testing::PrintToString(c.args);
    if (c.error.empty()) {
      EXPECT_EQ(p.options.frontend, c.want) << testing::PrintToString(c.args);
    }
  }
}

TEST(FrontendChoice, LinesWhereTheScreenCannotBeShownAndAlwaysWhenAsked) {
  // The facts are, in order: input is a terminal, output is a terminal, the value of TERM, and
  // whether that terminal can place the cursor.
  const TerminalFacts xterm{true, true, "xterm", true};
  // Copies the full terminal and changes one fact, so a row that falls back to lines can owe it to
  // that fact alone.
  auto with = [&](auto change) {
    TerminalFacts f = xterm;
    change(f);
    return f;
  };
  const TerminalFacts no_term = with([](TerminalFacts& f) { f.term.reset(); });
  // term_places_cursor stays true here, so the name dumb by itself must rule the screen out.
  const TerminalFacts dumb = with([](TerminalFacts& f) { f.term = "dumb"; });
  const TerminalFacts empty_term = with([](TerminalFacts& f) { f.term = ""; });
  const TerminalFacts no_cup = with([](TerminalFacts& f) { f.term_places_cursor = false; });
  const TerminalFacts piped_in = with([](TerminalFacts& f) { f.input_is_terminal = false; });
  const TerminalFacts piped_out = with([](TerminalFacts& f) { f.output_is_terminal = false; });
  struct Case {
    const char* what;
    FrontendOption asked;
    bool keys;
    TerminalFacts facts;
    FrontendKind want;
  };
  // A response file decides first: it gives keys even with TERM unset or the screen asked for, and
  // keys_as_lines when lines are asked for. Without one, an explicit request is followed whatever
  // the terminal can do, and only an open choice looks at the facts.
  const Case cases[] = {
      {"a terminal that places the cursor", FrontendOption::chosen, false, xterm, FrontendKind::screen},
      {"TERM unset", FrontendOption::chosen, false, no_term, FrontendKind::lines},
      {"TERM empty", FrontendOption::chosen, false, empty_term, FrontendKind::lines},
      {"TERM=dumb", FrontendOption::chosen, false, dumb, FrontendKind::lines},
      {"an entry without cursor addressing", FrontendOption::chosen, false, no_cup, FrontendKind::lines},
      {"input from a pipe", FrontendOption::chosen, false, piped_in, FrontendKind::lines},
      {"output to a pipe", FrontendOption::chosen, false, piped_out, FrontendKind::lines},
      {"a response file needs no terminal", FrontendOption::chosen, true, no_term, FrontendKind::keys},
      {"a response file, its run as lines", FrontendOption::lines, true, xterm, FrontendKind::keys_as_lines},
      {"lines asked on a full terminal", FrontendOption::lines, false, xterm, FrontendKind::lines},
      // The terminal then refuses it with its reason, as ever.
      {"the screen asked where it cannot be", FrontendOption::screen, false, dumb, FrontendKind::screen},
      {"the screen asked with a response file", FrontendOption::screen, true, dumb, FrontendKind::keys},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so a keys_file set for one does not carry over to the next.
    HostOptions options;
    options.frontend = c.asked;
    if (c.keys) options.keys_file = "run.keys";
    EXPECT_EQ(choose_frontend(options, c.facts), c.want) << c.what;
  }
  // The question on its own, apart from any request: it says no for dumb, although choose_frontend
  // still gives the screen there when it is asked for.
  EXPECT_TRUE(screen_can_be_shown(xterm));
  EXPECT_FALSE(screen_can_be_shown(dumb));
}

// An answers file leaves its open questions to a person where there is one
// at both ends (a screen, or lines on a dumb terminal: a screen reader's);
// where there is none, nothing is shown and an open question ends the run.
TEST(FrontendChoice, AnswersAskTheirOpenQuestionsWhereAPersonIsAtBothEnds) {
  const TerminalFacts xterm{true, true, "xterm", true};
  // Unlike the dumb terminal of the test above, this one also lacks cursor placement, as does the
  // unknown one below.
  const TerminalFacts dumb{true, true, "dumb", false};
  const TerminalFacts unknown{true, true, "no-such-terminal", false};
  const TerminalFacts piped_in{false, true, "xterm", true};
  const TerminalFacts piped_out{true, false, "dumb", false};
  const TerminalFacts no_terminal{false, false, std::nullopt, false};
  struct Case {
    const char* what;
    FrontendOption asked;
    TerminalFacts facts;
    FrontendKind want;
  };
  // With an answers file, a pipe at either end gives answers_alone where the test above got lines;
  // a terminal that merely cannot show the screen still gets lines. Asking for lines outranks
  // this, even with no terminal at all.
  const Case cases[] = {
      {"a full terminal", FrontendOption::chosen, xterm, FrontendKind::screen},
      {"a dumb terminal", FrontendOption::chosen, dumb, FrontendKind::lines},
      {"a terminal terminfo does not know", FrontendOption::chosen, unknown, FrontendKind::lines},
      {"input from a pipe", FrontendOption::chosen, piped_in, FrontendKind::answers_alone},
      {"output to a file", FrontendOption::chosen, piped_out, FrontendKind::answers_alone},
      {"no terminal at all", FrontendOption::chosen, no_terminal, FrontendKind::answers_alone},
      {"lines asked, from a pipe", FrontendOption::lines, no_terminal, FrontendKind::lines},
  };
  for (const Case& c : cases) {
    HostOptions options;
    options.frontend = c.asked;
    // Set in each row, since this test is about runs with an answers file; the choice depends on
    // the option being given, and the test makes no such file.
    options.answers_file = "run.answers";
    EXPECT_EQ(choose_frontend(options, c.facts), c.want) << c.what;
  }
}

}  // namespace
