// --help and the bash completion know the same options: a new option must
// be completed, and the completion offers none that the program lacks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/host_options.h"

namespace {

// Every "--name" in text that stands right after lead (lead ends in "--").
std::set<std::string> options_in(const std::string& text, const std::string& lead) {
  std::set<std::string> found;
  for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
    std::size_t end = at + lead.size();
    while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '-')) ++end;
    if (end > at + lead.size()) found.insert("--" + text.substr(at + lead.size(), end - at - lead.size()));
  }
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
  const std::set<std::string> completed = options_in(words, "--");
  // --help lists each option at the start of an indented line.
  const std::set<std::string> helped = options_in(help_text(), "\n  --");
  EXPECT_EQ(completed, helped);
  EXPECT_TRUE(helped.count("--frontend")) << help_text();
  EXPECT_GE(helped.size(), 9u);
}

}  // namespace
