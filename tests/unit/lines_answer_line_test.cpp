// Typed lines for the line frontend: bytes to code page 437 codes, and
// input cut into lines with a bound on each.

#include "host/lines/answer_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LinesAnswerCodes, BytesBecomeTheKeysTheScreenFrontendGives) {
  struct Case {
    std::string bytes;
    std::string codes;
  };
  const Case cases[] = {
      {"", ""},
      {"y", "y"},
      {"  \\TEST ", "  \\TEST "},                      // blanks are the answer rules' business
      {"y\r", "y"},                                    // a CR before the line end is dropped
      {"\xC3\xA9t\xC3\xA9", "\x82t\x82"},              // é in UTF-8 is code 130
      {"\xE2\x98\xBA", "\x01"},                        // the smiling face is code 1
      {"\xE2\x82\xAC", ""},                            // the euro sign has no code: dropped
      {"a\xFF" "b", "ab"},                             // no UTF-8: dropped
      {"a\xC3", "a"},                                  // a character cut short
      {"\xED\xA0\x80x", "x"},                          // a surrogate is no UTF-8
      {"\x1B[Ax\x1BOPy", "xy"},                        // cursor and function keys typed at a cooked line
      {"\x1B[1;5Dz", "z"},
      {"\x1Bq", "q"},                                  // a lone ESC is dropped
      {std::string("a\0b", 3), "ab"},
      {"a\x7F", "a\x08"},                              // DEL is Backspace
      {"\t\x03", "\t\x03"},                            // Tab, Ctrl+C: their keys
  };
  for (const Case& c : cases) EXPECT_EQ(answer_codes(c.bytes), c.codes) << testing::PrintToString(c.bytes);
}

TEST(LinesAnswerCodes, AtMostTheLineEntrysLimit) {
  EXPECT_EQ(answer_codes(std::string(300, 'x')), std::string(kLongestAnswer, 'x'));
  std::string accented;
  for (int i = 0; i < 300; ++i) accented += "\xC3\xA9";
  EXPECT_EQ(answer_codes(accented), std::string(kLongestAnswer, '\x82'));
}

TEST(LinesLineBuffer, LinesComeWholeAndInOrder) {
  LineBuffer buffer;
  buffer.feed("y\nn\nc");
  EXPECT_EQ(buffer.take_line(), "y");
  EXPECT_EQ(buffer.take_line(), "n");
  EXPECT_EQ(buffer.take_line(), std::nullopt);  // "c" has no line end yet
  buffer.feed("\n\n15");
  EXPECT_EQ(buffer.take_line(), "c");
  EXPECT_EQ(buffer.take_line(), "");
  EXPECT_EQ(buffer.take_line(), std::nullopt);
  EXPECT_EQ(buffer.take_rest(), "15");
  EXPECT_EQ(buffer.take_rest(), std::nullopt);
}

TEST(LinesLineBuffer, AnEndlessLineIsHeldOnlyUpToItsBound) {
  LineBuffer buffer;
  const std::string chunk(4096, 'x');
  for (int i = 0; i < 1000; ++i) buffer.feed(chunk);  // 4 MB without a line end
  buffer.feed("\nnext\n");
  const std::optional<std::string> line = buffer.take_line();
  ASSERT_TRUE(line.has_value());
  EXPECT_GE(line->size(), 4 * kLongestAnswer);  // room for any answer in UTF-8
  EXPECT_LT(line->size(), 2 * 4 * kLongestAnswer);
  EXPECT_EQ(answer_codes(*line), std::string(kLongestAnswer, 'x'));
  EXPECT_EQ(buffer.take_line(), "next");  // the next line is whole again
}

}  // namespace
