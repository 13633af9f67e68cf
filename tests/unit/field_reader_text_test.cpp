/*
 * Feeds small file contents to the text field reader through channel 1 and checks how it splits
 * them into fields. A helper collects fields until the reader raises, and each case compares the
 * whole list and expects error 62 after it. A second test covers contents with no field at all,
 * where the first read already meets the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "files/field_reader.h"
#include "support/channel_file.h"

namespace {

using files_test::ChannelFile;
using test_support::error_of;

// Every text field of the file, read until the reader raises; and that error.
struct Fields {
  std::vector<std::string> texts;
  // Stays 0 if no read raised within the guard's 100 fields, which the check for 62 then reports.
  int error = 0;
};
Fields read_all_texts(std::string_view contents) {
  ChannelFile file(contents);
  Fields out;
  for (int guard = 0; guard < 100; ++guard) {
    // A raising read adds nothing to texts, so an empty string in the list is a real empty field
    // and not the end.
    out.error = error_of([&] { out.texts.push_back(read_text_field(file.table(), 1)); });
    if (out.error != 0) break;
  }
  return out;
}

TEST(TextField, FieldsAsTheReaderSplitsThem) {
  struct Case {
    std::string_view what;
    std::string_view contents;
    std::vector<std::string> want;
  };
  // A CR is dropped only after an LF inside a field: "a\n\rb" is the one field "ab". In "a\r\n\rb"
  // the CR LF has already ended "a", so the next CR ends an empty field before "b".
  const Case cases[] = {
      {"lines with CR LF", "C\r\nY\r\n", {"C", "Y"}},
      {"a comma splits a line", "C,Y\r\n", {"C", "Y"}},
      {"quoted text keeps its comma", "\"a,b\"\r\nnext\r\n", {"a,b", "next"}},
      {"quoted text keeps CR and LF", "\"x\r\ny\"\r\n", {"x\r\ny"}},
      {"after a quote: spaces, then one comma", "\"q\"  ,z\r\n", {"q", "z"}},
      {"after a quote another byte stays", "\"q\"z\r\n", {"q", "z"}},
      {"a quote that never closes ends at the end", "\"open", {"open"}},
      {"no CR LF after the last line", "one\r\ntwo", {"one", "two"}},
      {"an empty line is an empty field", "\r\n\r\nx", {"", "", "x"}},
      {"a lone CR ends a field", "a\rb", {"a", "b"}},
      {"LF bytes are dropped", "a\nb\r\n", {"ab"}},
      {"a CR after LF is dropped", "a\n\rb\r\n", {"ab"}},
      {"LF LF CR still drops the CR", "a\n\n\rb\r\nc", {"ab", "c"}},
      {"NUL bytes are dropped", std::string_view("a\0b\r\n\"c\0d\"", 10), {"ab", "cd"}},
      {"leading blanks and tabs go, trailing tabs stay", "  \t x \t  \r\n", {"x \t"}},
      {"byte 26 ends the file", "a\r\n\x1A" "b\r\n", {"a"}},
      {"a comma after the spaces makes an empty field", "   ,x", {"", "x"}},
      {"high bytes are kept", "\xB0\xDB\r\n", {"\xB0\xDB"}},
      {"the end right after a closing quote", "\"q\"", {"q"}},
      {"the end in the spaces after a quote", "\"q\"   ", {"q"}},
      {"the end right after a CR", "a\r", {"a"}},
      {"the end right after an LF", "a\n", {"a"}},
      {"a CR after the LF of a CR LF ends the next field", "a\r\n\rb", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    const Fields got = read_all_texts(c.contents);
    EXPECT_EQ(got.texts, c.want) << c.what;
    EXPECT_EQ(got.error, 62) << c.what << ": the read after the last field meets the end";
  }
}

TEST(TextField, TheEndRaises62AndTheFileStaysOpen) {
  for (std::string_view contents : {"", "   ", "\x1A" "abc"}) {
    ChannelFile file(contents);
    EXPECT_EQ(error_of([&] { read_text_field(file.table(), 1); }), 62);
    // Error 62 leaves the channel open; closing it stays a separate step after the end is met.
    EXPECT_TRUE(file.table().channels[1].open);
  }
}

}  // namespace
