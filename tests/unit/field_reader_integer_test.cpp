/*
 * Feeds small file contents to the integer field reader through channel 1 and checks the values it
 * returns and the error that stops it. The first test reads each file field by field until the
 * reader raises, so it checks where fields are split as well as what they are worth. The second
 * checks single reads that must raise at once: 6 for a value outside 16 bits, 62 for the end of
 * the file.
 */
#include <gtest/gtest.h>

#include <vector>

#include "files/field_reader.h"
#include "support/channel_file.h"

namespace {

using files_test::ChannelFile;
using test_support::error_of;

TEST(IntegerField, ValuesAsTheReaderTakesThem) {
  struct Case {
    std::string_view what;
    std::string_view contents;
    std::vector<std::int16_t> want;
  };
  // Rounding comes after the exponent: 25e-1 is 2.5 and goes to the even 2. An & without a letter
  // is octal, so &17 is 1*8 + 7 = 15.
  const Case cases[] = {
      {"one per line", "7\r\n-5\r\n", {7, -5}},
      {"between spaces", "  15  \r\n9", {15, 9}},
      {"commas", "1,2,3", {1, 2, 3}},
      {"spaces then a comma count as one separator", "1  ,2", {1, 2}},
      {"single spaces", "1 2 3", {1, 2, 3}},
      {"halves go to the even neighbour", "3.5\r\n2.5\r\n-2.5\r\n0.5", {4, 2, -2, 0}},
      {"an empty line is 0", "\r\n8", {0, 8}},
      {"letters are 0, trailing rubbish ignored", "abc\r\n12abc\r\n", {0, 12}},
      {"hexadecimal and octal", "&H1F,&O17,&17,&hff", {31, 15, 15, 255}},
      {"exponents", "1E2,1d2,25e-1", {100, 100, 2}},
      {"the limits", "-32768\r\n32767", {-32768, 32767}},
      {"a quote is just a byte here", "\"5\"\r\n", {0}},
      {"LF before a number is skipped", "\n\n42\r\n", {42}},
      {"a CR after LF does not end the field; the LF ends the number", "4\n\r2\r\n1", {4, 1}},
      {"a tab or LF inside a field ends the number", "1\t2\r\n3\n4,5", {1, 3, 5}},
      {"leading tabs and LFs are ignored", "\t\n\t6\r\n", {6}},
      {"NUL bytes are dropped", std::string_view("1\0" "2\r\n", 5), {12}},
      {"no line end after the last", "3\r\n4", {3, 4}},
      {"byte 26 is the end", "5\x1A" "6", {5}},
      {"a lone CR", "5\r6", {5, 6}},
      {"the end in the spaces after a number", "7   ", {7}},
      {"the end right after a CR", "7\r", {7}},
      {"the end right after an LF", "7\n", {7}},
      {"a space after an LF ends the field", "7\n 8", {7, 8}},
  };
  for (const Case& c : cases) {
    ChannelFile file(c.contents);
    std::vector<std::int16_t> got;
    int error = 0;
    // The guard stops the loop should the reader never raise; error then stays 0 and the check for
    // 62 fails.
    for (int guard = 0; guard < 50 && error == 0; ++guard) {
      // A read that raises never reaches push_back, so got holds only the fields that were
      // completed.
      error = error_of([&] { got.push_back(read_integer_field(file.table(), 1)); });
    }
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_EQ(error, 62) << c.what;
  }
}

TEST(IntegerField, OutOfRangeIsOverflowAndTheEndIsError62) {
  struct Case {
    std::string_view contents;
    int error;
  };
  // 32767.5 is refused because it rounds to the even 32768, one past the limit. In the last row
  // byte 26 comes first, so the 7 is never read.
  const Case cases[] = {{"40000", 6}, {"-32769", 6}, {"32767.5", 6}, {"1e10", 6},
                        {"", 62},     {"    ", 62}, {"\x1A" "7", 62}};
  for (const Case& c : cases) {
    ChannelFile file(c.contents);
    EXPECT_EQ(error_of([&] { read_integer_field(file.table(), 1); }), c.error) << c.contents;
  }
}

}  // namespace
