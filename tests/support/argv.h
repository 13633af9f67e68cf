#pragma once
// A command line as main receives it, from a test's words.

#include <string>
#include <vector>

namespace files_test {

// "vezovoda" and then args, as argc and argv; the words live as long as the value.
struct Argv {
  explicit Argv(std::vector<std::string> args) : words(std::move(args)) {
    words.insert(words.begin(), "vezovoda");
    for (std::string& w : words) pointers.push_back(w.data());
    pointers.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(words.size()); }
  char** argv() { return pointers.data(); }

  std::vector<std::string> words;
  std::vector<char*> pointers;
};

}  // namespace files_test
