// Reading a response file from the host: what is no response file is an
// error of one line, never keys and never a throw.

#include "host/keys/read_response_file.h"

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

namespace {

TEST(ReadResponseFile, WhatCannotBeReadIsOneLineOfWhy) {
  files_test::ScratchFolder folder;
  folder.put("good.keys", "# a colour monitor\ny{Enter}\n{(}n{Enter}{)}\n");
  folder.put("empty.keys", "");
  folder.put("junk.keys", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
  folder.put("bad.keys", "y{Enter\n");
  folder.make_folder("a-folder.keys");
  struct Case {
    const char* file;
    std::string_view error_part;  // empty: no error
    std::size_t bursts;
  };
  const Case cases[] = {
      {"good.keys", "", 3},
      {"empty.keys", "", 0},  // no keys: the run ends at its first wait
      {"junk.keys", "line 1, column 8: character U+0 ", 0},
      {"bad.keys", "line 1, column 2: unclosed brace", 0},
      {"a-folder.keys", "a folder, not a response file", 0},
      {"none.keys", "cannot read the file: No such file or directory", 0},
  };
  for (const Case& c : cases) {
    const ResponseFileRead got = read_response_file(folder.str() + "/" + c.file);
    if (c.error_part.empty()) {
      EXPECT_EQ(got.error, "") << c.file;
    } else {
      EXPECT_NE(got.error.find(c.error_part), std::string::npos) << c.file << ": " << got.error;
      EXPECT_EQ(got.error.find('\n'), std::string::npos) << c.file;
    }
    EXPECT_EQ(got.keys.bursts().size(), c.bursts) << c.file;
  }
}

}  // namespace
