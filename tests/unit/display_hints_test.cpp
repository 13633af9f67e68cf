// What the console tells a display beyond the cells: the kind of each wait
// before its screen is shown, and a clear since the last show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/keys/scripted_keyboard.h"
#include "host/memory/memory_bell.h"
#include "runtime/console.h"
#include "runtime/line_editor.h"

namespace {

// Logs waiting() and show() in order: "key", "line", "more", "ahead", "show", "show cleared".
struct HintLog final : Display {
  std::vector<std::string> events;
  void show(const CellGrid& grid, std::uint8_t, const CursorView&) override {
    events.push_back(grid.cleared ? "show cleared" : "show");
  }
  void waiting(WaitKind kind) override {
    const char* names[] = {"key", "line", "more", "ahead"};
    events.push_back(names[static_cast<int>(kind)]);
  }
};

struct HintTest : ::testing::Test {
  HintLog display;
  ScriptedKeyboard keyboard;
  MemoryBell bell;
  Console console{display, keyboard, bell, {}, {}, {}};
  void type(std::string_view keys) {
    for (char c : keys) keyboard.feed(KeyBurst{character_key(static_cast<std::uint8_t>(c))});
  }
};

TEST_F(HintTest, EachWaitIsAnnouncedAndThenShown) {
  type("k");
  wait_key(console);
  EXPECT_EQ(display.events, (std::vector<std::string>{"key", "show"}));
}

TEST_F(HintTest, ALookForAKeyTypedAheadIsToldToo) {
  type("k");
  EXPECT_EQ(read_key(console), Text{});  // the script's key comes only to a wait
  EXPECT_EQ(display.events, (std::vector<std::string>{"ahead", "show"}));
}

TEST_F(HintTest, ALineEntrysFirstKeyIsTheLinesTheRestAreMore) {
  // A refused answer starts a fresh line: its first key is a line's again.
  type("a,b\rok\r");
  EXPECT_EQ(enter_line(console, "?"), "ok");
  const std::vector<std::string> want{
      "line", "show", "more", "show", "more", "show", "more", "show",  // a , b Enter
      "line", "show", "more", "show", "more", "show",                  // o k Enter
  };
  EXPECT_EQ(display.events, want);
}

TEST_F(HintTest, AClearIsToldOnceAtTheNextShow) {
  print_text(console, "x", LineEnd::no);
  present(console);
  clear_screen(console);
  print_text(console, "after", LineEnd::no);
  present(console);
  present(console);
  EXPECT_EQ(display.events, (std::vector<std::string>{"show", "show cleared", "show"}));
}

}  // namespace
