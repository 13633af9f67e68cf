// Response files: the grammar, its errors, and writing them back.

#include "host/keys/response_file.h"

#include <gtest/gtest.h>

namespace {

// Gives one burst with a character key per byte of text. The bytes are code page 437 codes, not
// UTF-8, so the é of a file is ch("\x82") here. The cast keeps codes from 0x80 up positive where
// char is signed.
KeyBurst ch(std::string_view text) {
  KeyBurst burst;
  for (char c : text) burst.push_back(character_key(static_cast<std::uint8_t>(c)));
  return burst;
}

KeyScript script_of(const std::vector<KeyBurst>& bursts) {
  KeyScript script;
  for (const KeyBurst& burst : bursts) script.add(burst);
  return script;
}

// Every key of text as its own burst.
std::vector<KeyBurst> singles(std::string_view text) {
  std::vector<KeyBurst> bursts;
  for (char c : text) bursts.push_back(KeyBurst{character_key(static_cast<std::uint8_t>(c))});
  return bursts;
}

TEST(ResponseFile, Grammar) {
  struct Case {
    std::string_view text;
    std::vector<KeyBurst> want;
  };
  // A line end gives no key, even inside a group, so "{(}a\nb{)}" is the single burst "ab". A #
  // opens a comment only as the first character of a line: "a#b" and " #" keep theirs as keys. An
  // empty group adds no burst at all.
  const Case cases[] = {
      {"yes", singles("yes")},
      {"y\nes\r\n", singles("yes")},
      {"# a comment {unknown\nn", singles("n")},
      {"a#b", singles("a#b")},
      {" #", singles(" #")},
      {"{Enter}{esc}", {ch("\r"), ch("\x1b")}},
      {"{{}}", singles("{}")},
      {"{F1}", {KeyBurst{extended_key(59)}}},
      {"{KP1}{kp5}{KPEnter}", singles("15\r")},
      {"{Scan 200}", {KeyBurst{extended_key(200)}}},
      {"{(}n{Enter}{)}x", {ch("n\r"), ch("x")}},
      {"{(}{)}", {}},
      {"{(}a\nb{)}", {ch("ab")}},
      {"\xC3\xA9\xE2\x96\x91\xE2\x98\xBA", {ch("\x82"), ch("\xB0"), ch("\x01")}},
      {"\t", {ch("\t")}},
      {"", {}},
  };
  for (const Case& c : cases) {
    ResponseFile got = parse_response_file(c.text);
    // The message after << is evaluated only when the assertion fails, so the error is
    // dereferenced only when there is one.
    ASSERT_FALSE(got.error) << testing::PrintToString(c.text) << ": " << describe(*got.error);
    EXPECT_EQ(got.keys.bursts(), c.want) << testing::PrintToString(c.text);
  }
}

TEST(ResponseFile, ErrorsWithLineAndColumn) {
  struct Case {
    std::string_view text;
    int line, column;
    std::string_view message_part;
  };
  // Columns start at 1 and count characters, not bytes: in "\xC3\xA9{x}" the brace is the third
  // byte but column 2. A fault in a name is placed at its opening brace, while a group left open
  // is placed at the end of the text, column 7 after the six characters of "{(}abc". The text with
  // a NUL needs its length given, or the view would end before it.
  const Case cases[] = {
      {"ab{Nope}", 1, 3, "unknown key name {Nope}"},
      {"ok\nx{Enter", 2, 2, "unclosed brace"},
      {"{Enter\n}", 1, 1, "unclosed brace"},
      {"a}b", 1, 2, "lone }"},
      {"{(}a{(}", 1, 5, "inside a group"},
      {"a{)}", 1, 2, "without a group"},
      {"{(}abc", 1, 7, "not closed"},
      {"\xC3\xA9\xC3", 1, 2, "not UTF-8"},
      {"\xE2\x82\xAC", 1, 1, "U+20ac has no code page 437"},
      {std::string_view("a\0", 2), 1, 2, "U+0"},
      {"\xC3\xA9{x}", 1, 2, "unknown key name {x}"},
      {"{Scan 256}", 1, 1, "unknown key name"},
      {"{}", 1, 1, "unknown key name {}"},
  };
  for (const Case& c : cases) {
    ResponseFile got = parse_response_file(c.text);
    ASSERT_TRUE(got.error) << testing::PrintToString(c.text);
    EXPECT_EQ(got.error->line, c.line) << testing::PrintToString(c.text);
    EXPECT_EQ(got.error->column, c.column) << testing::PrintToString(c.text);
    EXPECT_NE(got.error->message.find(c.message_part), std::string::npos) << got.error->message;
    // Keys read before the fault are not handed out either: "ab{Nope}" gives none, not "ab".
    EXPECT_TRUE(got.keys.empty());
  }
  EXPECT_EQ(describe(ResponseFileError{3, 7, "bad"}), "line 3, column 7: bad");
}

TEST(ResponseFile, WriteThenParseGivesTheSameBursts) {
  std::vector<KeyBurst> every_single;
  // Character codes start at 1 because the parser refuses U+0; scan codes include 0, which {Scan
  // 0} can name.
  for (int code = 1; code < 256; ++code) every_single.push_back(ch(std::string(1, static_cast<char>(code))));
  for (int scan = 0; scan < 256; ++scan) every_single.push_back(KeyBurst{extended_key(static_cast<std::uint8_t>(scan))});
  // A # written bare at the start of a line would be read back as a comment, so these cases put it
  // first, after Enter and inside groups. Braces, alone and in a group, must come back as keys and
  // not as syntax.
  const std::vector<std::vector<KeyBurst>> cases = {
      {},
      every_single,
      singles("#y\r#x\r{}#"),
      {ch("#"), ch("\r"), ch("#"), ch("ab#"), ch("\r"), ch("#\r")},
      {ch("n\r"), KeyBurst{extended_key(59), character_key('{')}, ch("}")},
  };
  for (const auto& bursts : cases) {
    std::string text = write_response_file(script_of(bursts));
    ResponseFile back = parse_response_file(text);
    ASSERT_FALSE(back.error) << text << "\n" << describe(*back.error);
    EXPECT_EQ(back.keys.bursts(), bursts) << text;
  }
}

// The memory a file's keys take is bounded by its size: no key, however
// written, takes more bytes than its text.
TEST(ResponseFile, KeysTakeNoMoreBytesThanTheirText) {
  // The tightest cases are the shortest: "a" leaves one byte for its key, "{{" two.
  const std::string_view texts[] = {"a", "{{", "}}", "\t", "\xC3\xA9", "{Up}", "{F1}", "{Tab}", "{Scan 0}",
                                    "{(}ab{)}", "{(}a{)}", "{(}{)}", "{(}{F1}{Up}{)}", "{Ctrl+Break}{(}{Up}a{)}",
                                    "a{(}{Scan 255}{Left}{)}{{"};
  for (std::string_view text : texts) {
    const ResponseFile got = parse_response_file(text);
    ASSERT_FALSE(got.error) << text;
    EXPECT_LE(got.keys.end(), text.size()) << text;
  }
}

TEST(ResponseFile, WrittenFilesAreReadable) {
  // Code 0x82 is written as the two UTF-8 bytes of é, and the line break after {Enter} is only for
  // the reader, since parsing drops it.
  std::string text = write_response_file(script_of({ch("y"), ch("\r"), KeyBurst{extended_key(75)}, ch("\x82"), ch("1+")}));
  EXPECT_NE(text.find("y{Enter}\n{Left}\xC3\xA9"), std::string::npos) << text;
  EXPECT_NE(text.find("{(}1+{)}"), std::string::npos) << "a digit is written as itself, not as a keypad key\n" << text;
}

}  // namespace
