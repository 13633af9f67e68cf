/*
 * Checks how the text of an answers file becomes the keys a user would type, and how a faulty file
 * is refused. Most tests hand a text straight to parse_answers_file and compare its answers, or
 * its one error with line and message; two tables hold the good values and the faults. Another
 * test goes through read_answers_file with files in a scratch folder, for the faults that only a
 * real file can have. The last one holds the manual page and the example file in the source tree
 * to the same parser and question names.
 */
#include "host/answers/answers_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "host/answers/read_answers_file.h"
#include "support/scratch_folder.h"

namespace {

// The keys one answer types, or the message that refuses its file.
std::string keys_of(const std::string& text) {
  // The error is looked at first, then the count, so a case that goes wrong shows its reason in
  // the failed comparison. Two good lines give "answers: 2", and a misspelt name gives "error 1: "
  // with the message.
  const AnswersFile file = parse_answers_file(text);
  if (file.error) return "error " + std::to_string(file.error->line) + ": " + file.error->message;
  if (file.answers.size() != 1) return "answers: " + std::to_string(file.answers.size());
  return file.answers[0].keys;
}

// The keys are written as characters, with \r for Enter. A question answered by a single key has
// no \r, and one too many would be left over for the next question.
struct KeysCase {
  const char* line;
  std::string keys;
};

TEST(AnswersFile, EachValueTypesTheKeysAUserTypesAtItsQuestion) {
  // A hex escape in a literal runs on through every hex digit after it. "\x82t" works because t is
  // not one; a letter from a to f there would need the literal split in two. In that case é
  // arrives as the two bytes C3 A9 and is typed as the single byte 82 of code page 437.
  const KeysCase cases[] = {
      {"color_monitor = yes", "Y\r"},
      {"color_monitor = N", "N\r"},
      {"existing_copy=y", "Y\r"},
      {"existing_copy = NO", "N\r"},
      {"colors_ok = yes", "Y"},  // one key, no Enter
      {"colors_ok = n", "N"},
      {"existing_drive = c", "C"},
      {"existing_drive = B", "B"},
      {"new_drive = a", "A"},
      {"new_drive = D", "D"},
      {"new_directory = GAMES", "GAMES\r"},
      {"new_directory = games\\old", "games\\old\r"},  // as typed, case kept
      {"new_directory =", "\r"},                      // empty: the root
      {"new_directory = \"\"", "\r"},
      {"new_directory = \"  lead\"", "\"  lead\"\r"},  // blanks kept by quotes at the prompt too
      {"new_directory = a,b", "\"a,b\"\r"},            // a comma would be refused unquoted
      {"existing_directory = ab\"c", "ab\"c\r"},       // a quote inside needs none
      {"existing_directory = \xC3\xA9t\xC3\xA9", "\x82t\x82\r"},  // UTF-8 to code page 437
      {"foreground = 15", "15\r"},
      {"foreground = yellow", "14\r"},
      {"foreground = Bright_White", "15\r"},
      {"accent = light  magenta", "13\r"},
      {"background = light grey", "7\r"},
      {"border = 0", "0\r"},
      {"border = keep", "0\r"},  // as 0 at the prompt
      {"open_error = retry", "\r"},
      {"open_error = Quit", "Q"},
      {"  # a comment\n\n   foreground = 3   \n", "3\r"},
  };
  for (const KeysCase& c : cases) EXPECT_EQ(keys_of(c.line), c.keys) << c.line;
}

struct ErrorCase {
  std::string text;
  std::size_t line;
  std::string message;
};

TEST(AnswersFile, EveryFaultIsItsLineAndOneMessage) {
  // Some cases differ only in the question. Yellow is colour 14, so foreground takes it and
  // background, which ends at 7, calls it out of range. For the same reason the misspelt yelow
  // gets a suggestion at foreground but not at border. The value \"\"x\" loses its outer quotes
  // and leaves a quote and an x, which is what the message shows. The row of 256 letters is one
  // over the limit of 255.
  const ErrorCase cases[] = {
      {"forground = 3", 1, "unknown question 'forground' (did you mean 'foreground'?)"},
      {"# x\ncolour_monitor = y", 2, "unknown question 'colour_monitor' (did you mean 'color_monitor'?)"},
      {"newdrive = a", 1, "unknown question 'newdrive' (did you mean 'new_drive'?)"},
      {"Foreground = 3", 1, "unknown question 'Foreground' (did you mean 'foreground'?)"},
      {"speed = fast", 1, "unknown question 'speed'"},
      {"foreground 3", 1, "expected 'name = value'"},
      {"= 3", 1, "expected 'name = value'"},
      {"foreground = 3\n\nforeground = 4", 3, "'foreground' is given twice (first on line 1)"},
      {"foreground = 16", 1, "foreground: '16' is out of range (a number 0-15, a colour name of one of them (black ... bright white) or keep)"},
      {"background = 8", 1, "background: '8' is out of range (a number 0-7, a colour name of one of them (black ... light grey) or keep)"},
      {"background = yellow", 1, "background: 'yellow' is out of range (a number 0-7, a colour name of one of them (black ... light grey) or keep)"},
      {"border = -1", 1, "border: '-1' is out of range (a number 0-7, a colour name of one of them (black ... light grey) or keep)"},
      {"accent = 1.5", 1, "accent: '1.5' is out of range (a number 0-15, a colour name of one of them (black ... bright white) or keep)"},
      {"accent = purple", 1, "accent: 'purple' is out of range (a number 0-15, a colour name of one of them (black ... bright white) or keep)"},
      // A colour name mistyped is named; only a name the question takes is offered.
      {"foreground = yelow", 1, "foreground: 'yelow' is not a colour name (did you mean 'yellow'?)"},
      {"background = LightGray", 1, "background: 'LightGray' is not a colour name (did you mean 'light grey'?)"},
      {"border = yelow", 1, "border: 'yelow' is out of range (a number 0-7, a colour name of one of them (black ... light grey) or keep)"},
      {"color_monitor = maybe", 1, "color_monitor: 'maybe' is not yes or no"},
      {"colors_ok =", 1, "colors_ok: '' is not yes or no"},
      {"existing_drive = A", 1, "existing_drive: 'A' is not one of the drives BCD"},
      {"new_drive = E", 1, "new_drive: 'E' is not one of the drives ABCD"},
      {"new_drive = cd", 1, "new_drive: 'cd' is not one of the drives ABCD"},
      {"open_error = later", 1, "open_error: 'later' is not retry or quit"},
      {"new_directory = \"open", 1, "a value that opens a quote must end with one"},
      {"new_directory = \"", 1, "a value that opens a quote must end with one"},
      {"new_directory = \"\"x\"", 1, "new_directory: '\"x' cannot be typed at the prompt (a control character, a quote with a comma or blanks at its ends, or longer than 255 characters)"},
      {"new_directory = a\tb", 1, "new_directory: 'a\tb' cannot be typed at the prompt (a control character, a quote with a comma or blanks at its ends, or longer than 255 characters)"},
      {"new_directory = " + std::string(256, 'x'), 1, "new_directory: '" + std::string(256, 'x') + "' cannot be typed at the prompt (a control character, a quote with a comma or blanks at its ends, or longer than 255 characters)"},
      {"new_directory = \xE2\x82\xAC", 1, "new_directory: '\xE2\x82\xAC' has a character that code page 437 lacks"},
      {"new_directory = \xFF", 1, "new_directory: the value is not UTF-8"},
  };
  for (const ErrorCase& c : cases) {
    const AnswersFile file = parse_answers_file(c.text);
    // ASSERT leaves the test at the first text that parses without an error, because the lines
    // below read through file.error. The EXPECT checks let the remaining cases run.
    ASSERT_TRUE(file.error) << c.text;
    EXPECT_EQ(file.error->line, c.line) << c.text;
    EXPECT_EQ(file.error->message, c.message) << c.text;
    // A refused file yields no answers, not even those from good lines before the fault, as in the
    // case where foreground is given twice.
    EXPECT_TRUE(file.answers.empty()) << c.text;
  }
}

TEST(AnswersFile, AWholeFileKeepsItsOrderAndLines) {
  const AnswersFile file = parse_answers_file(
      "# new installation\r\ncolor_monitor = yes\r\n\r\nexisting_copy = no\r\nnew_drive = c\r\n"
      "new_directory = \"VORLA \"\r\n");
  ASSERT_FALSE(file.error);
  // Checked with ASSERT because the lines below index into answers up to 3.
  ASSERT_EQ(file.answers.size(), 4u);
  EXPECT_EQ(file.answers[0].question, Question::color_monitor);
  EXPECT_EQ(file.answers[0].line, 2u);
  EXPECT_EQ(file.answers[3].question, Question::new_directory);
  // The value is what stood between the quotes, with its trailing blank kept.
  EXPECT_EQ(file.answers[3].value, "VORLA ");
  EXPECT_EQ(file.answers[3].line, 6u);
}

// Editors on other systems start a UTF-8 file with a byte order mark, which
// no message could show: it is no part of the first line.
TEST(AnswersFile, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
  for (const char* first : {"color_monitor = yes\n", "# answers\ncolor_monitor = yes\n"}) {
    const AnswersFile file = parse_answers_file("\xEF\xBB\xBF" + std::string(first) + "new_drive = c\n");
    // The text after << is evaluated only when the check fails, and then there is an error to read
    // the message from.
    ASSERT_FALSE(file.error) << first << file.error->message;
    ASSERT_EQ(file.answers.size(), 2u);
    EXPECT_EQ(file.answers[0].question, Question::color_monitor);
    EXPECT_EQ(file.answers[1].line, file.answers[0].line + 1);
  }
  // Anywhere else it is a character of the line.
  const AnswersFile later = parse_answers_file("color_monitor = yes\n\xEF\xBB\xBFnew_drive = c\n");
  ASSERT_TRUE(later.error);
  EXPECT_EQ(later.error->line, 2u);
}

TEST(AnswersFile, TheNearestNameIsOfferedOnlyForATypo) {
  // The first three are each one character away from a real name: one missing, one replaced, one
  // added. A name far from all of them and an empty one both give an empty string, which means
  // that nothing is offered.
  EXPECT_EQ(nearest_question_name("bakground"), "background");
  EXPECT_EQ(nearest_question_name("open-error"), "open_error");
  EXPECT_EQ(nearest_question_name("colours_ok"), "colors_ok");
  EXPECT_EQ(nearest_question_name("zzzz"), "");
  EXPECT_EQ(nearest_question_name(""), "");
}

TEST(ReadAnswersFile, AFileThatCannotBeReadIsRefusedWithItsName) {
  files_test::ScratchFolder folder;
  // Nothing creates this file. The end of the expected message is the host's own text for the
  // error, so it depends on the system the test runs on.
  const std::string missing = folder.str() + "/none.answers";
  EXPECT_EQ(read_answers_file(missing).error, missing + ": cannot read the file: No such file or directory");
  EXPECT_EQ(read_answers_file(folder.str()).error, folder.str() + ": a folder, not an answers file");
  // One byte over 1 MiB, that is 1048577 bytes. As the text is a single comment line, its size is
  // all there is to refuse.
  folder.put("big.answers", std::string((1 << 20) + 1, '#'));
  EXPECT_EQ(read_answers_file(folder.str() + "/big.answers").error,
            folder.str() + "/big.answers: too large for an answers file (more than 1 MiB)");
  // A fault in the content puts the line number between the file name and the message, as name:2:
  // here, while a file that cannot be used at all has only its name in front.
  folder.put("bad.answers", "color_monitor = y\nforground = 1\n");
  EXPECT_EQ(read_answers_file(folder.str() + "/bad.answers").error,
            folder.str() + "/bad.answers:2: unknown question 'forground' (did you mean 'foreground'?)");
  folder.put("good.answers", "color_monitor = y\n");
  const AnswersFileRead good = read_answers_file(folder.str() + "/good.answers");
  // In this result the error is a plain string and empty means success, unlike the error of
  // parse_answers_file, which is tested for being present.
  EXPECT_EQ(good.error, "");
  ASSERT_EQ(good.answers.size(), 1u);
}

}  // namespace

namespace {

// A file that cannot be opened gives an empty string. The test below still notices: the section is
// then not found in the manual page, and the example has no answers instead of nine.
std::string source_text(const std::string& relative) {
  std::ifstream in(std::string(VEZOVODA_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AnswersFile, TheManPageAndHelpNameEveryQuestionAndTheExampleIsGood) {
  const std::string man = source_text("man/vezovoda.1");
  const std::size_t section = man.find(".SH ANSWERS");
  ASSERT_NE(section, std::string::npos);
  // The search for the next heading starts one character on, or it would find this section's own.
  // If no heading follows, find gives npos, and the length is still large enough for substr to
  // take everything to the end.
  const std::string answers = man.substr(section, man.find(".SH ", section + 1) - section);
  // A question added to kNamedQuestions makes this fail until its name stands in the ANSWERS
  // section. Mention anywhere else in the page does not count.
  for (Question q : kNamedQuestions) {
    EXPECT_NE(answers.find(std::string(question_name(q))), std::string::npos) << question_name(q);
  }
  const AnswersFile example = parse_answers_file(source_text("examples/new-install-c.answers"));
  EXPECT_FALSE(example.error) << example.error->message;
  // The count is fixed, so an answer added to or taken from the example file has to be followed
  // here.
  EXPECT_EQ(example.answers.size(), 9u);
}

}  // namespace
