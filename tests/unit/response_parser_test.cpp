// The response-file grammar a piece at a time: cut anywhere, a text gives the
// keys and the error it gives whole, and no piece leaves more than a token.

#include "host/keys/response_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/keys/key_name_index.h"
#include "host/keys/response_scan.h"
#include "host/keys/response_steps.h"
#include "host/text/cp437.h"

namespace {

struct Parsed {
  std::vector<ScriptStep> steps;
  std::optional<ResponseFileError> error;
  std::uint64_t keys = 0;
};

std::string shown(const std::optional<ResponseFileError>& error) { return error ? describe(*error) : "none"; }

Parsed whole(std::string_view text) {
  Parsed out;
  ResponseParser parser;
  const std::size_t taken = parser.parse(text, true, &out.steps);
  if (!parser.error()) {
    EXPECT_EQ(taken, text.size()) << "the last piece is taken whole";
  }
  out.error = parser.error();
  out.keys = parser.keys();
  return out;
}

// Through the reader the check and the play use, in pieces of piece bytes.
Parsed in_pieces(const std::string& text, std::size_t piece) {
  Parsed out;
  MemoryText memory(text);
  ResponseParser parser;
  PieceReader reader(memory, text.size(), piece);
  while (!parser.finished()) EXPECT_EQ(reader.step(parser, &out.steps), 0);
  out.error = parser.error();
  out.keys = parser.keys();
  return out;
}

const std::string kLong(70, 'x');
const std::string kPad = "abcdefghijklmnopqrstuvwxyz";

// Texts whose tokens fall across the ends of pieces in every way.
const std::vector<std::string> kTexts = {
    "", "yes", "y\nes\r\n", "# a comment {unknown\nn", "a#b", " #", "\r#x\nz",
    "{Enter}{esc}{{}}{F1}{KP1}{kp5}{KPEnter}{Scan 200}{Shift+F12}{ctrl+break}",
    "{(}n{Enter}{)}x{(}{)}{(}a{)}{(}a\nb{)}{(}{{}}#{)}",
    "\xC3\xA9\xE2\x96\x91\xE2\x98\xBA\t\x7f",
    "\xF0\x9F\x98\x80",  // four bytes, no code page 437 glyph
    "ab{Nope}", "ok\nx{Enter", "{Enter\n}", "a}b", "{(}a{(}", "a{)}", "{(}abc", "\xC3\xA9\xC3",
    "\xE2\x82\xAC", std::string("a\0", 2), "\xC3\xA9{x}", "{Scan 256}", "{}", "{", "}", "a{",
    "{" + kLong + "}", "{" + kLong + "\n}", "{" + kLong, "#" + kLong + "\n{" + kLong + "}",
    "{Scan " + std::string(60, '0') + "1}",
    "\xC3\xA9{(}" + std::string(200, 'k') + "{)}{F1}",
    // Names one after another with sixteen bytes or more after each brace,
    // and what ends such a run: a brace pair, an unknown, empty, one-byte or
    // non-ASCII name, a group opened twice, a name of 15, 16 and 17 bytes.
    "{F1}{Enter}{(}{f2}{)}{ESC}{Scan 7}{alt+x}{(}{)}{Ctrl+\\}" + kPad,
    "{F1}{{}}{F2}{Nope}{Enter}" + kPad, "{(}{F1}{(}" + kPad, "{F1}{)}" + kPad, "{F1}{}" + kPad,
    "{F1}{x}" + kPad, "{F1}{Enter\xC3\xA9}" + kPad, "{Ctrl+Breakxxxxx}" + kPad, "{Shift+F12xxxxxx}" + kPad,
    "{Shift+F12xxxxxxx}" + kPad, "{F1}{Ctrl+|}" + kPad, "{F1}{KP\x0b}" + kPad, "a\n{F1}\r\n{(}x{Scan 200}{)}" + kPad,
    // A byte order mark at the start, alone, cut short, before a comment, and a second one.
    "\xEF\xBB\xBF{F1}ab", "\xEF\xBB\xBF", "\xEF\xBB", "\xEF\xBB\xBF# c\nx", "\xEF\xBB\xBF\xEF\xBB\xBF" "a",
};

TEST(ResponseParser, CutAnywhereATextGivesTheKeysAndTheErrorItGivesWhole) {
  for (const std::string& text : kTexts) {
    const Parsed want = whole(text);
    for (std::size_t piece : {1, 2, 3, 4, 5, 7, 11, 64, 65, 66, 67, 1 << 16}) {
      const Parsed got = in_pieces(text, piece);
      EXPECT_EQ(shown(got.error), shown(want.error)) << testing::PrintToString(text) << " in pieces of " << piece;
      EXPECT_EQ(got.keys, want.keys) << testing::PrintToString(text) << " in pieces of " << piece;
      EXPECT_TRUE(got.steps == want.steps) << testing::PrintToString(text) << " in pieces of " << piece;
    }
  }
}

// The check parses apart from the play (no steps to give): cut anywhere, it
// finds the error, its place and the keys that the whole text gives.
TEST(ResponseParser, CheckingFindsWhatPlayingFinds) {
  for (const std::string& text : kTexts) {
    const Parsed want = whole(text);
    for (std::size_t piece = 1; piece <= text.size() + 1; ++piece) {
      MemoryText memory(text);
      const ResponseCheck got = check_response_text(memory, text.size(), piece);
      EXPECT_EQ(shown(got.error), shown(want.error)) << testing::PrintToString(text) << " in pieces of " << piece;
      EXPECT_EQ(got.keys, want.keys) << testing::PrintToString(text) << " in pieces of " << piece;
    }
  }
}

// A check takes the tokens of a long run from windows of 64 bytes: every
// token and every fault, at every place of such a window (its start, its
// last bytes, across its end), after plain bytes or after names, gives what
// playing the text gives.
TEST(ResponseParser, TokensAtEveryPlaceOfAWindowGiveWhatPlayingGives) {
  const std::string motifs[] = {
      "{Enter}", "{(}ab{)}", "{{}}", "}}", "}", "{)}", "{(}{(}", "\n#c\n", "\nx#", "\n\n{F3}", "\r\n", "\xC3\xA9",
      "\t", "{Nope}", "{}", "{x}", "{Ctrl+Breakxxxxx}", "{Ctrl+Breakxxxx}", "{Scan 200}", "{Scan 256}", "{F1\n}",
      "{F1\xC3\xA9}", "{" + kLong + "}", "{(}x"};
  for (const std::string& motif : motifs) {
    for (std::size_t shift = 0; shift <= 70; ++shift) {
      std::string names;
      for (std::size_t i = 0; i < shift / 4; ++i) names += "{F1}";
      for (const std::string& before : {std::string(shift, 'p'), names + std::string(shift % 4, 'p')}) {
        // After it: more to read, nothing (a window that ends with the
        // text), or a fault whose column shows any column miscounted.
        for (const std::string& after : {std::string(80, 'q'), std::string(), std::string(70, 'q') + "{Nope}"}) {
          const std::string text = "{F1}" + before + motif + "{F2}" + after;
          const Parsed want = whole(text);
          for (const std::size_t piece : {text.size(), std::size_t{97}}) {
            MemoryText memory(text);
            const ResponseCheck got = check_response_text(memory, text.size(), piece);
            EXPECT_EQ(shown(got.error), shown(want.error)) << testing::PrintToString(text) << " in pieces of " << piece;
            EXPECT_EQ(got.keys, want.keys) << testing::PrintToString(text) << " in pieces of " << piece;
          }
        }
      }
    }
  }
}

// A window's masks, with vectors and with words: each byte marked as it
// is, whatever its neighbours (windows of every byte value, mixed).
TEST(ResponseScan, AWindowsMasksMarkEachByteAsItIs) {
  for (unsigned first = 0; first < 256; ++first) {
    char window[response_scan::kWindow];
    response_scan::WindowMasks want;
    for (std::size_t i = 0; i < sizeof window; ++i) {
      const unsigned value = (first + i * 37) & 0xFFu;
      window[i] = static_cast<char>(value);
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (value == '}' || value == '\n' || value >= 0x80) want.stops |= bit;
      if (value < 0x20 || value >= 0x80 || value == '{' || value == '}') want.odd |= bit;
    }
    for (const response_scan::WindowMasks& got :
         {response_scan::window_masks(window), response_scan::window_masks_by_words(window)}) {
      EXPECT_EQ(got.stops, want.stops) << "from " << first;
      EXPECT_EQ(got.odd, want.odd) << "from " << first;
    }
  }
}

// A byte order mark that an editor put at the start is no key and no
// column; anywhere else it is the character it is, and refused.
TEST(ResponseParser, AByteOrderMarkAtTheStartIsSkipped) {
  const std::string mark = "\xEF\xBB\xBF";
  for (const std::string& text : {std::string("{Enter}y\n"), std::string("ab{Nope}"), std::string("# c\n{(}x")}) {
    const Parsed plain = whole(text);
    const Parsed marked = whole(mark + text);
    EXPECT_EQ(shown(marked.error), shown(plain.error)) << text;
    EXPECT_EQ(marked.keys, plain.keys) << text;
    EXPECT_TRUE(marked.steps == plain.steps) << text;
  }
  EXPECT_EQ(shown(whole("a" + mark).error), "line 1, column 2: character U+feff has no code page 437 key");
  EXPECT_EQ(shown(whole(mark + mark).error), "line 1, column 1: character U+feff has no code page 437 key");
  EXPECT_EQ(shown(whole("\xEF\xBB").error), "line 1, column 1: not UTF-8 text") << "a mark cut short is no mark";
}

TEST(ResponseParser, APieceThatIsNotTheLastLeavesAtMostOneTokenUntaken) {
  for (const std::string& text : kTexts) {
    for (std::size_t end = 0; end <= text.size(); ++end) {
      ResponseParser parser;
      const std::size_t taken = parser.parse(std::string_view(text).substr(0, end), false, nullptr);
      if (!parser.error()) {
        EXPECT_LE(end - taken, ResponseParser::kLongestToken) << testing::PrintToString(text) << " cut at " << end;
      }
    }
  }
}

// Plain bytes are taken eight at a time where eight follow: every byte value
// inside such a run gives what it gives alone, where they are taken one by one.
TEST(ResponseParser, EveryByteInALongRunIsTakenAsItIsAlone) {
  for (int value = 0; value < 256; ++value) {
    const std::string byte(1, static_cast<char>(value));
    const Parsed alone = whole("x" + byte + "y");
    for (std::size_t before : {1, 5, 8, 12}) {
      const Parsed in_run = whole(std::string(before, 'x') + byte + std::string(12, 'y'));
      EXPECT_EQ(in_run.error.has_value(), alone.error.has_value()) << value << " after " << before;
      if (alone.error && in_run.error) {
        EXPECT_EQ(in_run.error->message, alone.error->message) << value;
        EXPECT_EQ(in_run.error->column, alone.error->column + static_cast<std::int64_t>(before) - 1) << value;
        continue;
      }
      ASSERT_GE(in_run.steps.size(), before + 12) << value;
      EXPECT_EQ(std::vector<ScriptStep>(in_run.steps.begin() + static_cast<std::ptrdiff_t>(before - 1),
                                        in_run.steps.end() - 11),
                alone.steps)
          << value << " after " << before;
    }
  }
}

// Characters of two and three bytes are decoded in place inside a run: each
// gives the key, or the refusal, that the one UTF-8 decoder gives it.
TEST(ResponseParser, EveryTwoAndThreeByteFormGivesWhatTheDecoderGives) {
  const std::uint8_t tails[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  for (int lead = 0x80; lead < 0x100; ++lead) {
    for (std::uint8_t tail1 : tails) {
      for (std::uint8_t tail2 : tails) {
        const std::string bytes{static_cast<char>(lead), static_cast<char>(tail1), static_cast<char>(tail2)};
        const std::string text = "ab" + bytes + "cdefghijklmnop";
        const Parsed got = whole(text);
        const std::optional<Utf8Char> c = decode_utf8(std::string_view(text).substr(2));
        const std::optional<std::uint8_t> code = c ? unicode_to_cp437(c->code_point) : std::nullopt;
        const std::string shown_bytes = testing::PrintToString(bytes);
        if (!c || !code || *code == 0) {
          ASSERT_TRUE(got.error) << shown_bytes;
          EXPECT_EQ(got.error->column, 3) << shown_bytes;
          EXPECT_NE(got.error->message.find(c ? "has no code page 437 key" : "not UTF-8"), std::string::npos)
              << shown_bytes << ": " << got.error->message;
          continue;
        }
        // A byte after a two-byte character may be refused in turn, later on.
        EXPECT_TRUE(!got.error || got.error->column > 3) << shown_bytes << ": " << describe(*got.error);
        ASSERT_GE(got.steps.size(), 3u) << shown_bytes;
        EXPECT_EQ(got.steps[2].key, character_key(*code)) << shown_bytes;
      }
    }
  }
}

TEST(ResponseParser, GroupsBecomeBurstsOfTwoOrMoreKeys) {
  struct Case {
    std::string_view text;
    std::vector<StepKind> kinds;
  };
  using K = StepKind;
  const Case cases[] = {
      {"{(}{)}", {}},
      {"{(}a{)}", {K::key}},
      {"{(}ab{)}", {K::burst_start, K::key, K::key, K::burst_end}},
      {"x{(}abc{)}y", {K::key, K::burst_start, K::key, K::key, K::key, K::burst_end, K::key}},
  };
  for (const Case& c : cases) {
    std::vector<StepKind> kinds;
    for (const ScriptStep& step : whole(c.text).steps) kinds.push_back(step.kind);
    EXPECT_EQ(kinds, c.kinds) << c.text;
  }
}

// Names are at most 64 bytes: a longer one is unknown, shown by its start,
// or an unclosed brace where its line ends first; the place is its brace.
TEST(ResponseParser, ALongNameIsUnknownOrUnclosedAtItsBrace) {
  const std::string name64(64, 'n');
  struct Case {
    std::string text;
    std::int64_t line, column;
    std::string message;
  };
  const Case cases[] = {
      {"ab{" + name64 + "}", 1, 3, "unknown key name {" + name64 + "}"},
      {"ab{" + name64 + "n}", 1, 3, "unknown key name {" + name64 + "...}"},
      {"a\n\xC3\xA9{" + std::string(63, 'n') + "\xC3\xA9" + "nn}", 2, 2,
       "unknown key name {" + std::string(63, 'n') + "...}"},  // the cut character is left out
      {"{" + std::string(100, 'n') + "\n}", 1, 1, "unclosed brace"},
      {"{" + std::string(100, 'n'), 1, 1, "unclosed brace"},
      {"{Scan " + std::string(60, '0') + "1}", 1, 1, "unknown key name {Scan 000"},
  };
  for (const Case& c : cases) {
    const Parsed got = whole(c.text);
    ASSERT_TRUE(got.error) << c.text;
    EXPECT_EQ(got.error->line, c.line) << c.text;
    EXPECT_EQ(got.error->column, c.column) << c.text;
    EXPECT_EQ(got.error->message.rfind(c.message, 0), 0u) << got.error->message;
  }
}

std::string lowered(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

TEST(KeyNameIndex, EveryNameIsFoundInAnyCaseAndNothingElse) {
  for (const NamedKey& row : named_keys()) {
    EXPECT_GT(row.name.size(), 0u);
    EXPECT_NE(lowered(row.name).rfind("scan ", 0), 0u) << row.name << ": {Scan N} is looked for after the names";
    std::string upper(row.name);
    std::string lower(row.name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& name : {std::string(row.name), upper, lower}) {
      EXPECT_EQ(find_key_by_name(name), find_named_key(name)) << name;
      ASSERT_NE(find_key_by_name(name), nullptr) << name;
      EXPECT_EQ(find_key_by_name(name)->key, find_named_key(row.name)->key) << name;
      // Read as two words with other text after it, the name is the same name.
      const std::string in_text = name + "}{Enter}ZZZZZZZZZZZZZZZZ";
      EXPECT_EQ(find_key_by_name_within(in_text.data(), name.size()), find_named_key(name)) << name;
      EXPECT_EQ(find_key_by_name_within(in_text.data(), name.size() + 1), nullptr) << name << "}";
    }
  }
  const std::string_view unknown[] = {"", "F13", "F", "Ctrl+", "Enter ", " Enter", "Entr", "Enterx",
                                      "Ctrl+Breakfast!!", "Ctrl+Break-and-more", "\xC3\x89nter", "ENTER\x80",
                                      "kp", "Alt+", "Scan 1", std::string_view("En\0er", 5)};
  for (std::string_view name : unknown) {
    EXPECT_EQ(find_key_by_name(name), nullptr) << testing::PrintToString(std::string(name));
    EXPECT_EQ(find_named_key(name), nullptr) << testing::PrintToString(std::string(name));
    const std::string in_text = std::string(name) + "}Enter}F1}ZZZZZZZZZZZZZZZZ";
    EXPECT_EQ(find_key_by_name_within(in_text.data(), name.size()), nullptr)
        << testing::PrintToString(std::string(name));
  }
}

// The index compares a whole name with only its letters' case folded: a
// name with any other byte changed in that bit (Ctrl+\\ and Ctrl+|, KP+ and
// KP with code 11), with a byte more or less, or with a letter swapped, is
// what the table's own look-up says it is.
TEST(KeyNameIndex, ANameOneByteAwayIsWhatTheTableSays) {
  std::vector<std::string> near;
  for (const NamedKey& row : named_keys()) {
    const std::string name(row.name);
    for (std::size_t i = 0; i < name.size(); ++i) {
      for (const int change : {0x20, 0x01, 0x80}) {
        std::string other = name;
        other[i] = static_cast<char>(other[i] ^ change);
        near.push_back(other);
      }
      near.push_back(name.substr(0, i) + name.substr(i + 1));
    }
    near.push_back(name + '\0');
    near.push_back(name + 'x');
    near.push_back(std::string(1, '\0') + name);
  }
  for (const std::string& name : near) {
    const NamedKey* want = find_named_key(name);
    EXPECT_EQ(find_key_by_name(name), want) << testing::PrintToString(name);
    const std::string in_text = name + "}ZZZZZZZZZZZZZZZZ";
    EXPECT_EQ(find_key_by_name_within(in_text.data(), name.size()), want) << testing::PrintToString(name);
  }
}

}  // namespace
