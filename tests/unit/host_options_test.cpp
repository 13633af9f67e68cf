/*
 * Runs whole argument lists through parse_host_options and checks the options or the error message
 * that comes back. Success is an empty error string, so tests of good input check that as well as
 * the values. Most tests walk a table of cases, with small helpers that build the argument array
 * and flatten the mounted drives into text. The texts for help, version and a missing folder are
 * checked by the phrases they must hold, not word for word, so their wording can change around
 * those phrases.
 */
#include "app/host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/argv.h"

namespace {

// The Argv lives only until the return, and the tests read the result after that, so nothing in
// ParsedOptions may point into the argument array.
ParsedOptions parse(std::vector<std::string> args) {
  files_test::Argv line(std::move(args));
  return parse_host_options(line.argc(), line.argv());
}

// Flattens the mounts into one string, so that a single comparison covers their number, order,
// letters, folders and both flags. A read-only mount of /x on A reads "A=/x:ro;", and no mounts at
// all give "".
std::string drives_of(const HostOptions& o) {
  std::string out;
  for (const DriveMount& d : o.drives) {
    // The letter is made a string first: a char plus a literal would be pointer arithmetic, not
    // joined text.
    out += std::string(1, d.letter) + "=" + d.folder + (d.read_only ? ":ro" : "") +
           (d.no_diskette ? "(empty)" : "") + ";";
  }
  return out;
}

TEST(HostOptions, DrivesAndTheCurrentDrive) {
  struct Case {
    std::vector<std::string> args;
    std::string want_drives;
    char want_current;
  };
  // Letters come out in upper case whichever way they were typed, and both "--drive X" and
  // "--drive=X" are taken. An empty folder means a drive without a diskette. Only a final ":ro" is
  // split off, so other colons stay in the folder name. The last row keeps A as the current drive
  // although only D is mounted.
  const Case cases[] = {
      {{}, "A=.;", 'A'},  // no --drive: drive A is the working folder
      {{"--drive", "A=/media/disk:ro", "--drive=c=/tmp/c"}, "A=/media/disk:ro;C=/tmp/c;", 'A'},
      {{"--drive", "B=", "--drive", "C=x", "--current-drive", "c"}, "B=(empty);C=x;", 'C'},
      {{"--drive", "D=dir:with:colons"}, "D=dir:with:colons;", 'A'},
  };
  for (const Case& c : cases) {
    const ParsedOptions p = parse(c.args);
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(drives_of(p.options), c.want_drives);
    EXPECT_EQ(p.options.current_drive, c.want_current);
  }
}

TEST(HostOptions, FilesHelpAndVersion) {
  // "-" must pass as the value of --log and not be taken for an option. --version after --help
  // must still be seen, so --help does not end the parsing.
  const ParsedOptions p =
      parse({"--keys", "in.txt", "--record=rec.txt", "--screen-out", "screen.txt", "--log", "-", "--help",
             "--version"});
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.log_file, "-");
  EXPECT_EQ(p.options.keys_file, "in.txt");
  EXPECT_EQ(p.options.record_file, "rec.txt");
  EXPECT_EQ(p.options.screen_out_file, "screen.txt");
  EXPECT_TRUE(p.options.help);
  EXPECT_TRUE(p.options.version);
  EXPECT_TRUE(p.options.progress) << "the progress shows unless asked otherwise";
  EXPECT_FALSE(parse({"--no-progress"}).options.progress);
  EXPECT_EQ(parse({"--no-progress"}).error, "");
}

TEST(HostOptions, AnswersSavedAnswersAndTheDryRun) {
  EXPECT_FALSE(parse({}).options.dry_run);
  const ParsedOptions p = parse({"--answers", "site.answers", "--save-answers=took.answers", "--dry-run"});
  EXPECT_TRUE(p.options.dry_run);
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.options.answers_file, "site.answers");
  EXPECT_EQ(p.options.save_answers_file, "took.answers");
  const std::string help = help_text();
  for (const char* option : {"--answers FILE", "--save-answers FILE", "--dry-run", "color_monitor"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

TEST(HostOptions, EveryBadOptionIsOneLineNamingIt) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // what the message must contain
  };
  // The message repeats the argument as typed, except for a drive given twice: "A=x" and then
  // "a=y" are the same drive, named "drive A". "A=:ro" is refused because no folder is left once
  // ":ro" is taken off, while a bare "B=" is accepted in the drives test.
  const Case cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"-x"}, "-x"},
      {{"--drive"}, "--drive"},
      {{"--drive", "1=/tmp"}, "1=/tmp"},
      {{"--drive", "AB=/tmp"}, "AB=/tmp"},
      {{"--drive", "/tmp"}, "/tmp"},
      {{"--drive", "A=:ro"}, "A=:ro"},
      {{"--drive", "A=x", "--drive", "a=y"}, "drive A"},
      {{"--current-drive", "AA"}, "--current-drive"},
      {{"--current-drive", "D"}, "--current-drive D"},  // no --drive mounts D
      {{"--keys", "a", "--keys", "b"}, "--keys"},
      {{"--screen-out="}, "--screen-out"},
      {{"--log", "a", "--log", "b"}, "--log"},
      {{"--log="}, "--log"},
      {{"--log"}, "--log"},
      {{"--help=yes"}, "--help"},
      {{"--answers", "a", "--answers", "b"}, "--answers"},
      {{"--answers="}, "--answers"},
      {{"--save-answers"}, "--save-answers"},
      {{"--no-progress=yes"}, "--no-progress"},
      {{"--dry-run=yes"}, "--dry-run"},
      {{"stray"}, "stray"},
  };
  for (const Case& c : cases) {
    const ParsedOptions p = parse(c.args);
    // A substring is enough, so a message may say more than the name. The failure text prints
    // args[0], so every row needs at least one argument.
    EXPECT_NE(p.error.find(c.named), std::string::npos) << "error: '" << p.error << "' for " << c.args[0];
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << "one line";
  }
}

TEST(HostOptions, AMissingFolderEndingInAColonAndLettersIsToldThatOnlyLowerCaseRoFollows) {
  struct Case {
    std::string folder;
    bool hint;
  };
  // The hint comes when the text after the last colon is one or more letters and nothing else:
  // "x:y:w" ends in "w" and gets it. A digit, a slash, a space or nothing after that colon means
  // no hint.
  const Case cases[] = {
      {"pc/A:rw", true}, {"pc/A:RO", true}, {"pc/A:Ro", true}, {"pc/A:readonly", true}, {"x:y:w", true},
      {"pc/A", false},   {"pc/A:", false},  {"pc/A:r0", false}, {"pc:rw/A", false},      {"pc/A:ro ", false},
  };
  for (const Case& c : cases) {
    const std::string error = missing_folder_error(DriveMount{'C', c.folder, false, false});
    // rfind with position 0 can only match at the start, so this tests for a prefix without
    // searching the rest.
    EXPECT_EQ(error.rfind("--drive C=" + c.folder + ": no such folder", 0), 0u) << error;
    EXPECT_EQ(error.find("only ':ro' (lower case) may follow the folder") != std::string::npos, c.hint) << error;
  }
}

TEST(HostOptions, HelpExplainsTheDriveMappingWithAnExample) {
  const std::string help = help_text();
  EXPECT_NE(help.find("--drive X=DIR:ro"), std::string::npos);
  EXPECT_NE(help.find("vezovoda --drive A="), std::string::npos);
  EXPECT_NE(help.find("working folder"), std::string::npos);
  EXPECT_NE(help.find("--log FILE"), std::string::npos);
  EXPECT_NE(version_text().find("vezovoda "), std::string::npos);
}

// GNU's rule for --help and --version: every line fits an 80-column
// terminal, --help says where bugs go, --version gives the copyright and
// the licence.
TEST(HostOptions, HelpAndVersionFitEightyColumnsAndSayWhoToAsk) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> must_say;
  };
  const Case cases[] = {
      {"--help", help_text(), {"Report bugs to: " VEZOVODA_BUG_ADDRESS "\n"}},
      {"--version", version_text(), {"vezovoda " VEZOVODA_VERSION "\n", "Copyright 2026 ", "licence"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stops here on an empty text, because back() on an empty string is undefined.
    ASSERT_FALSE(c.text.empty());
    EXPECT_EQ(c.text.back(), '\n');
    std::size_t lines = 0;
    // start moves past each line break, so the walk ends once the break that closes the text has
    // been passed.
    for (std::size_t start = 0; start < c.text.size(); ++lines) {
      const std::size_t end = c.text.find('\n', start);
      const std::string line = c.text.substr(start, end - start);
      // The size is in bytes, so a letter outside ASCII counts more than once. The longest line
      // allowed is 79.
      EXPECT_LT(line.size(), 80u) << line;
      start = end + 1;
    }
    EXPECT_GT(lines, 2u);
    for (const std::string& words : c.must_say) EXPECT_NE(c.text.find(words), std::string::npos) << words;
  }
}

}  // namespace
