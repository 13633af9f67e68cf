// Control characters of outside text written out for a message.

#include "host/text/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShownText, ControlCharactersAreWrittenOutAndTheRestStays) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"", ""},
      {"plain/file name.log", "plain/file name.log"},
      {"a\nb", "a\\nb"},
      {"tab\there\r", "tab\\there\\r"},
      {"\x1b[2Jcleared", "\\x1b[2Jcleared"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"back\\slash", "back\\slash"},
      {"caf\xc3\xa9 \xe2\x94\x8c", "caf\xc3\xa9 \xe2\x94\x8c"},  // UTF-8 stays
      {"c1\xc2\x9b" "31m", "c1\\xc2\\x9b31m"},                    // CSI as one C1 code
      {"bad\xff\xc3", "bad\\xff\\xc3"},                           // bytes that are no UTF-8
      {"\xc0\xaf", "\\xc0\\xaf"},                                 // an overlong '/'
  };
  for (const Case& c : cases) EXPECT_EQ(shown_text(c.text), c.want) << c.want;
}

}  // namespace
