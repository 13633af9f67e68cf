// Seeded random runs of the printer, the editor and the response-file reader:
// nothing may crash, and the cursor never leaves the screen.

#include <gtest/gtest.h>

#include <random>

#include "host/keys/response_file.h"
#include "runtime/line_editor.h"
#include "runtime/run_time_error.h"
#include "tests/support/test_runtime.h"

namespace {

using test_support::TestRuntime;

// A failed ASSERT leaves this function but not the test that called it, so the caller has to look
// at HasFatalFailure afterwards.
void expect_cursor_on_screen(const ConsoleState& s) {
  ASSERT_GE(s.row, 1);
  ASSERT_LE(s.row, kScreenRows);
  ASSERT_GE(s.column, 1);
  // Filling a row to its end leaves the cursor in the pending column, one past the last visible
  // one, which is a valid state.
  ASSERT_LE(s.column, kPendingColumn);
}

// The % 255 + 1 turns 0..255 into 1..255, so a character key made here never carries code 0.
Key random_key(std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255);
  // Half character keys, half extended keys of any scan code.
  if (rng() % 2) return character_key(static_cast<std::uint8_t>(byte(rng) % 255 + 1));
  return extended_key(static_cast<std::uint8_t>(byte(rng)));
}

TEST(ConsoleRobustness, RandomOperationsKeepTheCursorOnScreen) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // The range goes below 1 and past the last row and column, so valid and refused positions and
    // colours both turn up.
    std::uniform_int_distribution<int> small(-3, 90);
    TestRuntime t;
    Console& con = t.console();
    for (int step = 0; step < 400; ++step) {
      try {
        switch (rng() % 8) {
          case 0: print_char(con, static_cast<std::uint8_t>(rng())); break;
          case 1: {
            Text text(rng() % 200, ' ');
            for (char& c : text) c = static_cast<char>(rng());
            print_text(con, text, rng() % 2 ? LineEnd::yes : LineEnd::no);
            break;
          }
          case 2: set_cursor(con, small(rng), small(rng)); break;
          case 3: set_colors(con, small(rng), small(rng), small(rng)); break;
          case 4: print_integer(con, static_cast<std::int16_t>(rng()), LineEnd::no); break;
          case 5: set_key_label_line(con, rng() % 2); break;
          case 6: line_end(con); break;
          case 7: {
            KeyBurst burst;
            for (auto n = rng() % 300; n > 0; --n) burst.push_back(random_key(rng));
            // Enter comes last so that an answer still being typed gets its end; the random keys
            // before it may already hold an Enter or a break.
            burst.push_back(character_key(13));
            t.keyboard.flush();
            t.keyboard.feed(burst);
            try {
              Text answer = enter_line(con, "? ");
              EXPECT_LE(answer.size(), 255u);
            } catch (const BreakRequested&) {
            } catch (const KeyboardClosed&) {
              // Refused answers ask again until the keys run out.
            }
            break;
          }
        }
      } catch (const RunTimeError& e) {
        // Refused positions and colours raise error 5; another number fails the test. The cursor
        // is checked after a refusal too.
        EXPECT_EQ(e.number, 5);
      }
      expect_cursor_on_screen(con.state);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(ResponseFileRobustness, RandomTextEitherFailsOrRoundTrips) {
  std::mt19937 rng(7);
  // Whole and broken markup, doubled braces, and bytes that are not UTF-8 on their own: \xE2 is a
  // lead byte without its followers, \x80 a continuation byte without its lead.
  const std::string_view pieces[] = {"{", "}", "{(}", "{)}", "#", "\n", "a", "\xC3\xA9", "\xE2", "{F1}",
                                     "{Ctrl+C}", "{{", "}}", "{Nope}", "\r", "\x80", "{Scan 9}", " "};
  for (int run = 0; run < 3000; ++run) {
    std::string text;
    for (auto n = rng() % 12; n > 0; --n) text += pieces[rng() % std::size(pieces)];
    ResponseFile parsed = parse_response_file(text);
    if (parsed.error) {
      EXPECT_GE(parsed.error->line, 1);
      EXPECT_GE(parsed.error->column, 1);
      continue;
    }
    // The keys are compared and not the text, so the writer is free to spell them differently from
    // the input.
    ResponseFile again = parse_response_file(write_response_file(parsed.keys));
    ASSERT_FALSE(again.error) << testing::PrintToString(text);
    EXPECT_EQ(again.keys.bursts(), parsed.keys.bursts()) << testing::PrintToString(text);
  }
}

}  // namespace
