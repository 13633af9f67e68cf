#include "app/recording_keyboard.h"

#include <gtest/gtest.h>

#include "host/keys/response_file.h"
#include "host/keys/scripted_keyboard.h"

namespace {

constexpr Key ch(char c) { return character_key(static_cast<std::uint8_t>(c)); }

// Reads as a dialogue does: a wait, then reads that do not wait for what was typed ahead.
std::vector<Key> consume(Keyboard& k, int waits) {
  std::vector<Key> got;
  for (int i = 0; i < waits; ++i) {
    got.push_back(k.wait());
    while (std::optional<Key> more = k.poll()) got.push_back(*more);
  }
  return got;
}

TEST(RecordingKeyboard, ReplayOfTheRecordGivesTheSameKeysTheSameWay) {
  ScriptedKeyboard original;
  original.feed(std::vector<KeyBurst>{{ch('y')}, {ch('n'), ch('\r')}, {extended_key(59)}, {ch('a'), ch('b')}});
  RecordingKeyboard recorder(original);
  std::vector<Key> first = consume(recorder, 3);
  recorder.flush();  // the rest of a burst dropped unread is not recorded
  ASSERT_EQ(recorder.keys().bursts().size(), 3u);

  ResponseFile replay_file = parse_response_file(write_response_file(recorder.keys()));
  ASSERT_FALSE(replay_file.error);
  ScriptedKeyboard replay;
  replay.feed(replay_file.keys);
  EXPECT_EQ(consume(replay, 3), first);
  EXPECT_EQ(replay.keys_left(), 0u);
}

TEST(RecordingKeyboard, AKeyPolledBeforeAnyWaitOpensTheFirstBurst) {
  ScriptedKeyboard inner;
  inner.feed(KeyBurst{ch('a'), ch('b')});
  ASSERT_EQ(inner.wait(), ch('a'));  // taken past the recorder: 'b' waits in the queue
  RecordingKeyboard recorder(inner);
  EXPECT_EQ(recorder.poll(), std::optional<Key>(ch('b')));
  ASSERT_EQ(recorder.keys().bursts().size(), 1u);
  EXPECT_EQ(recorder.keys().bursts()[0], KeyBurst{ch('b')});
}

}  // namespace
