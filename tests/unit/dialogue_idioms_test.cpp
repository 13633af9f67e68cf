// The idioms the stages share: upcase_answer, clear_message_line, and the
// default schemes.

#include "setup/dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "host/drives/host_disk.h"
#include "support/scenario.h"
#include "support/test_runtime.h"

namespace {

// A first code up to 90 leaves the whole answer alone, so "No" keeps both letters while "no"
// becomes "N". The rule is not limited to letters: "[" is 91 and becomes 59, ";". Codes from 128
// count as unsigned, so 0xDB (219) becomes 0xBB (187); read as signed they would be negative and
// stay unchanged.
TEST(UpcaseAnswer, FirstCodeAbove90MovesDown32AndStandsAlone) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"", ""},          {"y", "Y"},          {"yes", "Y"},      {"no", "N"},
      {"ab", "A"},       {"yellow", "Y"},     {"YES", "YES"},    {"No", "No"},
      {"Z", "Z"},        {"@", "@"},          {"[", ";"},        {"{", "["},
      {"\x80", "\x60"},  {"\xFF", "\xDF"},    {"\xDB x", "\xBB"},
      // An extended key starts with NUL and is left as it is.
      {std::string("\0H", 2), std::string("\0H", 2)},
      {"1", "1"},        {" y", " y"},
  };
  for (const Case& c : cases) {
    Text field = c.in;
    upcase_answer(field);
    EXPECT_EQ(field, c.want) << "answer \"" << c.in << "\"";
  }
}

TEST(ApplyDefaultScheme, ColourAndMonochromeSchemes) {
  struct Case {
    std::int16_t display_type, background, middle, outer, text, exit;
  };
  // Only the display type is set beforehand, 1 for colour and 2 for monochrome; the other five
  // numbers are what the scheme must fill in.
  for (const Case c : {Case{1, 1, 3, 4, 14, 15}, Case{2, 0, 7, 7, 7, 15}}) {
    SetupState s;
    s.display_type = c.display_type;
    apply_default_scheme(s);
    EXPECT_EQ(s.scheme_background, c.background);
    EXPECT_EQ(s.frame_middle_color, c.middle);
    EXPECT_EQ(s.frame_outer_color, c.outer);
    EXPECT_EQ(s.scheme_text_color, c.text);
    EXPECT_EQ(s.frame_exit_color, c.exit);
  }
}

TEST(ClearMessageLine, BlanksColumns6To73OfRow12Only) {
  HostDisk disk{{}, 'A'};
  test_support::TestRuntime runtime{&disk};
  Console& console = runtime.rt.console;
  // The rows above and below are filled too, so that a blank written outside row 12 would show.
  for (int row : {11, 12, 13}) {
    set_cursor(console, row, 1);
    print_text(console, std::string(80, 'x'), LineEnd::no);
  }
  // The colours change only after the rows are filled, so the attribute tells which cells were
  // written again: foreground 14 on background 1 is 1 * 16 + 14, or 0x1E, against 0x07 for the
  // untouched ones.
  set_colors(console, 14, 1, std::nullopt);
  SetupState s;
  // Columns 6 to 73 are 68 cells, which leaves 5 x's on the left and 7 on the right of the 80.
  s.blank_line = std::string(68, ' ');
  clear_message_line(s, runtime.rt);
  const CellGrid& g = console.grid;
  EXPECT_EQ(scenario::cells_text(g, 12, 1, 80),
            "xxxxx" + std::string(68, ' ') + "xxxxxxx");
  EXPECT_EQ(g.at(12, 5).attribute, 0x07);
  EXPECT_EQ(g.at(12, 6).attribute, 0x1E);
  EXPECT_EQ(g.at(12, 73).attribute, 0x1E);
  EXPECT_EQ(g.at(12, 74).attribute, 0x07);
  EXPECT_EQ(scenario::cells_text(g, 11, 1, 80), std::string(80, 'x'));
  EXPECT_EQ(scenario::cells_text(g, 13, 1, 80), std::string(80, 'x'));
  EXPECT_EQ(console.state.row, 13);
  EXPECT_EQ(console.state.column, 1);
}

}  // namespace
