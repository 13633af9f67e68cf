// The scripted keyboard: bursts arrive one per wait.

#include "host/keys/scripted_keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "host/keys/response_file.h"
#include "host/keys/response_steps.h"

namespace {

TEST(ScriptedKeyboard, BurstsArriveOnWaitAndPollsSeeOnlyTheQueue) {
  ScriptedKeyboard k;
  k.feed({KeyBurst{character_key('a'), character_key('b')}, KeyBurst{character_key('c')}, KeyBurst{}});
  EXPECT_EQ(k.poll(), std::nullopt) << "nothing has arrived before the first wait";
  EXPECT_EQ(k.keys_left(), 3u);
  EXPECT_EQ(k.wait(), character_key('a'));
  EXPECT_EQ(k.poll(), character_key('b'));
  EXPECT_EQ(k.poll(), std::nullopt) << "a poll never brings the next burst";
  EXPECT_EQ(k.wait(), character_key('c'));
  EXPECT_THROW(k.wait(), KeyboardClosed) << "the empty burst is no key";
}

TEST(ScriptedKeyboard, WaitTakesQueuedKeysFirstAndFlushDropsThem) {
  ScriptedKeyboard k;
  k.feed({KeyBurst{character_key('a'), character_key('b'), character_key('c')}, KeyBurst{character_key('d')}});
  EXPECT_EQ(k.wait(), character_key('a'));
  EXPECT_EQ(k.wait(), character_key('b'));
  k.flush();
  EXPECT_EQ(k.poll(), std::nullopt);
  EXPECT_EQ(k.wait(), character_key('d')) << "flush drops only what has arrived";
  EXPECT_EQ(k.keys_left(), 0u);
}

TEST(ScriptedKeyboard, KeysFedLaterComeAfterTheQueueAndTheBurstsStillToCome) {
  ScriptedKeyboard k;
  k.feed(KeyBurst{character_key('a'), character_key('b'), character_key('c')});
  EXPECT_EQ(k.wait(), character_key('a'));
  KeyScript later;
  later.add(extended_key(59));
  later.add(KeyBurst{character_key('x'), character_key('y')});
  k.feed(later);
  EXPECT_EQ(k.poll(), character_key('b'));
  EXPECT_EQ(k.poll(), character_key('c'));
  EXPECT_EQ(k.poll(), std::nullopt) << "the burst fed later has not arrived";
  EXPECT_EQ(k.wait(), extended_key(59));
  EXPECT_EQ(k.wait(), character_key('x'));
  k.flush();
  EXPECT_THROW(k.wait(), KeyboardClosed);
  // A script fed once everything is read is read from its start.
  k.feed(later);
  EXPECT_EQ(k.keys_left(), 3u);
  EXPECT_EQ(k.wait(), extended_key(59));
}

// What a keyboard gives for a fixed round of waits, polls and flushes until
// its keys run out, as text: "w a", "p -", "f", "closed".
std::string played(ScriptedKeyboard& k) {
  std::string out;
  auto key_text = [](Key key) { return std::to_string(key.code) + ":" + std::to_string(key.scan); };
  constexpr std::string_view kRound = "wppwfwpwwppfpw";
  for (int turn = 0;; ++turn) {
    out += " " + std::to_string(k.keys_left());
    const char op = kRound[turn % kRound.size()];
    if (op == 'f') {
      k.flush();
      out += " f";
    } else if (op == 'p') {
      const std::optional<Key> key = k.poll();
      out += " p " + (key ? key_text(*key) : "-");
    } else {
      try {
        out += " w " + key_text(k.wait());
      } catch (const KeyboardClosed&) {
        return out + " closed";
      }
    }
  }
}

// Played from its text a piece at a time, a response file delivers exactly
// what its whole script does: the same bursts, polls, flushes and counts.
TEST(ScriptedKeyboard, AResponseTextPlayedAsItIsParsedDeliversWhatItsWholeScriptDoes) {
  const std::string texts[] = {
      "y{Enter}{(}n{Enter}{)}x",
      "{(}abc{)}{(}de{)}f{(}g{)}{(}{)}{(}hij{)}kl{(}{F1}{Up}{Left}{)}",
      "# comment\n{(}" + std::string(300, 'q') + "{)}{(}ab{)}\xC3\xA9",
      "",
  };
  for (const std::string& text : texts) {
    ScriptedKeyboard from_script;
    from_script.feed(parse_response_file(text).keys);
    const std::string want = played(from_script);
    for (std::size_t piece : {1, 3, 64, 1 << 16}) {
      ResponseTextSteps steps = response_text_steps(text, piece);
      ASSERT_TRUE(steps.steps) << text;
      ScriptedKeyboard from_text;
      from_text.feed(std::move(steps.steps));
      EXPECT_EQ(played(from_text), want) << text << " in pieces of " << piece;
    }
  }
  // Scripts fed one after another play in order, a burst never joining the next script's.
  ScriptedKeyboard both;
  both.feed(std::move(response_text_steps("{(}ab{)}").steps));
  both.feed(std::move(response_text_steps("c").steps));
  ScriptedKeyboard one;
  one.feed(parse_response_file("{(}ab{)}c").keys);
  EXPECT_EQ(played(both), played(one));
  EXPECT_TRUE(response_text_steps("{Nope}").error);
}

}  // namespace
