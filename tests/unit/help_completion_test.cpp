// --help and the bash completion know the same options: a new option must
// be completed, and the completion offers none that the program lacks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "app/host_options.h"

namespace {

// Every "--name" in text that the pattern's context picks out.
std::set<std::string> options_in(const std::string& text, const std::regex& pattern) {
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.insert((*it)[1]);
  return found;
}

TEST(HelpAndCompletion, OfferTheSameOptions) {
  const std::filesystem::path script = std::filesystem::path(VEZOVODA_SOURCE_DIR) / "packaging" / "vezovoda.bash";
  std::ifstream in(script);
  ASSERT_TRUE(in) << script;
  const std::string completion((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The options' list is the word list of the last compgen, between its quotes.
  const std::size_t list = completion.rfind("compgen -W '");
  ASSERT_NE(list, std::string::npos);
  const std::size_t start = list + std::string("compgen -W '").size();
  const std::string words = completion.substr(start, completion.find('\'', start) - start);
  const std::set<std::string> completed = options_in(words, std::regex("(--[a-z][a-z-]*)"));
  // --help lists each option at the start of an indented line.
  const std::set<std::string> helped = options_in(help_text(), std::regex("\n  (--[a-z][a-z-]*)"));
  EXPECT_EQ(completed, helped);
  EXPECT_TRUE(helped.count("--frontend")) << help_text();
  EXPECT_GE(helped.size(), 9u);
}

}  // namespace
