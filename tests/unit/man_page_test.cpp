// The man page is the package's one document: it has the sections a reader
// looks for, says what a terminal user must know, and points to nothing the
// package does not hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

std::string man_page() {
  std::ifstream in(std::filesystem::path(VEZOVODA_SOURCE_DIR) / "man" / "vezovoda.1", std::ios::binary);
  EXPECT_TRUE(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The raw text of a section, from its .SH line to the next; empty when it has none.
std::string section(const std::string& page, std::string_view title) {
  for (const std::string& heading : {".SH " + std::string(title) + "\n", ".SH \"" + std::string(title) + "\"\n"}) {
    const std::size_t start = page.find(heading);
    if (start != std::string::npos) return page.substr(start, page.find("\n.SH ", start + 1) - start);
  }
  return {};
}

TEST(ManPage, HasEverySectionAReaderLooksFor) {
  const std::string page = man_page();
  for (const char* title : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ON A TERMINAL", "ENVIRONMENT",
                            "FILES", "EXIT STATUS", "EXAMPLES", "REPORTING BUGS", "COPYRIGHT", "SEE ALSO"}) {
    EXPECT_FALSE(section(page, title).empty()) << "no section " << title;
  }
}

TEST(ManPage, SaysWhatATerminalUserMustKnow) {
  const std::string page = man_page();
  const std::string terminal = section(page, "ON A TERMINAL");
  struct Case {
    const char* topic;
    const char* words;  // as they stand in the roff source
  };
  const Case cases[] = {
      {"TERM", "TERM names"},
      {"the locale", "UTF\\-8 locale"},
      {"the Esc delay", "ESCDELAY"},
      {"the 8-colour rule", "only 8 colours"},
      {"Ctrl+C as a key", "Ctrl+C"},
      {"Ctrl+Z as a key", "Ctrl+Z"},
      {"Ctrl+\\ as a key", "Ctrl+\\e"},
      {"the keypad", "numeric keypad"},
      {"the size notice", "a notice"},
      {"line mode where the screen cannot be shown", "LINE MODE"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(terminal.find(c.words), std::string::npos) << "ON A TERMINAL does not tell " << c.topic;
  }
  const std::string environment = section(page, "ENVIRONMENT");
  for (const char* name : {"TERM", "LC_ALL", "LC_CTYPE", "LANG", "ESCDELAY"}) {
    EXPECT_NE(environment.find(name), std::string::npos) << "ENVIRONMENT lacks " << name;
  }
}

TEST(ManPage, ExamplesAndFilesUseTheInstalledPaths) {
  const std::string page = man_page();
  constexpr std::string_view kExamples = "/usr/share/doc/vezovoda/examples";
  EXPECT_NE(section(page, "EXAMPLES").find(kExamples), std::string::npos);
  EXPECT_NE(section(page, "FILES").find(kExamples), std::string::npos);
  EXPECT_NE(section(page, "FILES").find("/usr/share/doc/vezovoda/README.md"), std::string::npos);
  // Pointers into the source tree would lead nowhere from the package.
  for (const char* unshipped : {"scripts/", "examples/master/*", "source tree,", "CODE-MAP"}) {
    EXPECT_EQ(page.find(unshipped), std::string::npos) << "points to " << unshipped;
  }
}

// Every example the package ships is named where the reader finds it.
TEST(ManPage, FilesNamesEveryShippedExample) {
  const std::string files = section(man_page(), "FILES");
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VEZOVODA_SOURCE_DIR) / "examples")) {
    std::string name = entry.path().filename().string();
    if (name.front() == '.') continue;  // not installed
    if (entry.is_directory()) name += "/";
    std::string roff;
    for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(files.find("/usr/share/doc/vezovoda/examples/" + roff), std::string::npos)
        << "FILES does not name examples/" << name;
  }
}

}  // namespace
