// The scripted keyboard: bursts arrive one per wait.

#include "host/keys/scripted_keyboard.h"

#include <gtest/gtest.h>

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

}  // namespace
