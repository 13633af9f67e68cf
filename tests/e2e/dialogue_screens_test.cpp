// The framed screen, the colour panel and the confirmation's blinking block
// as a real terminal emulator shows them: glyphs and colours.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/pty_terminal.h"
#include "support/scratch_folder.h"

namespace {

using e2e::PtyTerminal;
using e2e::RunOptions;
namespace keys = e2e::keys;

// Terminal colour numbers (0 black, 1 red, 2 green, 3 yellow, 4 blue,
// 5 magenta, 6 cyan, 7 white, 8-15 bright) of the PC colours used below.
constexpr int kTermRed = 1;
constexpr int kTermBlue = 4;
constexpr int kTermCyan = 6;
constexpr int kTermLightRed = 9;
constexpr int kTermYellow = 11;

// Both folders belong to the fixture rather than to start(), because the program goes on using
// them after start() has returned the running terminal.
struct DialogueScreens : ::testing::Test {
  files_test::ScratchFolder drive_a;
  files_test::ScratchFolder drive_c;

  // A master copy whose record has accent colour 12 (light red).
  std::unique_ptr<PtyTerminal> start() {
    drive_a.put("VEZOVODA.DAT", "N\r\nN\r\n0\r\n0\r\n7\r\n0\r\n0\r\n12\r\n\r\n");
    drive_a.put("VORLA.EXE", "MZ placeholder");
    drive_a.put("PURNO.DAT", "purno\r\n");
    drive_a.put("VORLA.DAT", "HEADER\r\n");
    RunOptions o;
    o.arguments = {"--drive", "A=" + drive_a.str(), "--drive", "C=" + drive_c.str()};
    o.directory = drive_a.str();
    auto t = std::make_unique<PtyTerminal>(o);
    // EXPECT is used here because a fatal ASSERT returns without a value, which a function
    // returning a pointer cannot do.
    EXPECT_TRUE(t->wait_for_text("Do you have a color monitor")) << t->dump();
    t->type("y");
    t->type(keys::kEnter);
    EXPECT_TRUE(t->wait_for_text("existing copy of the zandorimatic")) << t->dump();
    return t;
  }
};

TEST_F(DialogueScreens, FramedScreenGlyphsAndColours) {
  auto t = start();
  struct Case {
    int row, column;
    const char* glyph;
    int foreground;
  };
  // Three frames lie one inside the other: red on rows 1-24 and columns 1-80, cyan on rows 2-23
  // and columns 3-78, yellow on rows 3-22 and columns 5-76. The last two cases are the first
  // letters of the sample lines, and the light red one shows the accent 12 from the record.
  const Case cases[] = {
      {1, 1, "┌", kTermRed},   {1, 2, "─", kTermRed},   {1, 80, "┐", kTermRed},
      {24, 1, "└", kTermRed},  {24, 80, "┘", kTermRed}, {12, 1, "│", kTermRed},
      {2, 3, "┌", kTermCyan},  {23, 78, "┘", kTermCyan}, {12, 3, "│", kTermCyan},
      {3, 5, "┌", kTermYellow}, {22, 76, "┘", kTermYellow}, {12, 76, "│", kTermYellow},
      {16, 27, "T", kTermYellow}, {17, 29, "T", kTermLightRed},
  };
  for (const Case& c : cases) {
    const e2e::ScreenCell cell = t->cell(c.row, c.column);
    EXPECT_EQ(cell.text, c.glyph) << c.row << "," << c.column << "\n" << t->dump();
    EXPECT_EQ(cell.foreground, c.foreground) << c.row << "," << c.column;
    EXPECT_EQ(cell.background, kTermBlue) << c.row << "," << c.column;
  }
  EXPECT_EQ(t->text_at(16, 27, 29), "This is the foreground color.");
  EXPECT_EQ(t->text_at(17, 29, 25), "This is the accent color.");
}

TEST_F(DialogueScreens, ColourPanelAndBlinkingBlock) {
  auto t = start();
  // The drive letter is taken as a single key, so the Enter after "c" answers the directory entry
  // with nothing typed.
  t->type("n");
  t->type(keys::kEnter);
  t->type("c");
  t->type(keys::kEnter);
  ASSERT_TRUE(t->wait_for_text("Select foreground color (0-15)...")) << t->dump();
  for (int n = 0; n < 16; ++n) {
    const int row = n + 5;
    // Numbers are right-aligned in columns 61-62, so 7 is expected as " 7" and 12 as "12".
    const std::string digits = n < 10 ? " " + std::to_string(n) : std::to_string(n);
    EXPECT_EQ(t->text_at(row, 61, 2), digits) << "colour " << n << "\n" << t->dump();
    const e2e::ScreenCell block = t->cell(row, 65);
    EXPECT_EQ(block.text, "█") << "colour " << n;
    // PC colours have blue in bit 0 and red in bit 2, terminal colours the other way round, so the
    // table swaps these two bits and n & 8 carries the bright bit over. Colour 12 has low bits 4,
    // dark[4] is 1, and 1 + 8 gives 9, light red.
    const int dark[] = {0, 4, 2, 6, 1, 5, 3, 7};
    EXPECT_EQ(block.foreground, dark[n & 7] + (n & 8)) << "colour " << n;
    EXPECT_EQ(block.background, kTermBlue) << "colour " << n;
    // Column 62 holds the last digit for every n, while column 61 is blank below 10.
    EXPECT_EQ(t->cell(row, 62).foreground, kTermYellow) << "colour " << n;
  }
  // Keep all four values: Enter at each prompt.
  for (int prompt = 0; prompt < 4; ++prompt) t->type(keys::kEnter);
  ASSERT_TRUE(t->wait_for_text("Are the selected colors okay?")) << t->dump();
  const e2e::ScreenCell block = t->cell(12, 60);
  EXPECT_EQ(block.text, "█");
  EXPECT_TRUE(block.blink);
  EXPECT_EQ(block.foreground, kTermYellow);
  EXPECT_EQ(block.background, kTermBlue);
  // The neighbouring cell shows that only the block blinks, not its whole row.
  EXPECT_FALSE(t->cell(12, 59).blink);
  EXPECT_EQ(t->cell(12, 20).foreground, kTermYellow);
}

}  // namespace
