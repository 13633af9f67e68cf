// The compact key script: bursts in, the same bursts out; one form for one
// list of bursts; a key joined to the burst before it.

#include "host/keys/key_script.h"

#include <gtest/gtest.h>

namespace {

constexpr Key ch(char c) { return character_key(static_cast<std::uint8_t>(c)); }

KeyScript script_of(const std::vector<KeyBurst>& bursts) {
  KeyScript script;
  for (const KeyBurst& burst : bursts) script.add(burst);
  return script;
}

TEST(KeyScript, EveryKindOfKeyComesBackInItsBurst) {
  // Each kind of step beside each other: a character (one byte), an extended
  // key (Ctrl+Break is scan 0, F1 59, 255 the last), a character with a scan
  // code, and bursts of them.
  const Key kinds[] = {ch('a'), character_key(255), character_key(1), extended_key(0), extended_key(59),
                       extended_key(255), Key{'a', 30}, Key{13, 28}, Key{255, 255}};
  std::vector<KeyBurst> lone;
  for (Key k : kinds) lone.push_back(KeyBurst{k});
  std::vector<KeyBurst> pairs;
  for (Key a : kinds) {
    for (Key b : kinds) pairs.push_back(KeyBurst{a, b});
  }
  const std::vector<std::vector<KeyBurst>> cases = {
      {},
      lone,
      pairs,
      {KeyBurst(kinds, kinds + std::size(kinds)), KeyBurst{extended_key(0)}, KeyBurst{ch('x'), ch('y')}},
  };
  for (const auto& bursts : cases) EXPECT_EQ(script_of(bursts).bursts(), bursts);
}

TEST(KeyScript, EmptyAndSingleBurstsHaveTheFormOfNothingAndOfALoneKey) {
  KeyScript lone;
  lone.add(ch('a'));
  lone.add(extended_key(72));
  EXPECT_EQ(script_of({KeyBurst{ch('a')}, KeyBurst{}, KeyBurst{extended_key(72)}}), lone);

  KeyScript begun;
  begun.begin_burst();
  begun.end_burst();
  begun.begin_burst();
  begun.add(ch('a'));
  begun.end_burst();
  begun.add(extended_key(72));
  EXPECT_EQ(begun, lone);
  EXPECT_EQ(begun.end(), lone.end());

  // What follows a burst cut back to a lone key is not drawn into it.
  begun.add(ch('z'));
  EXPECT_EQ(begun.bursts(), (std::vector<KeyBurst>{{ch('a')}, {extended_key(72)}, {ch('z')}}));
}

TEST(KeyScript, AJoinedKeyBecomesPartOfTheBurstBeforeIt) {
  struct Case {
    const char* what;
    std::vector<KeyBurst> before;
    std::vector<Key> joined;
    std::vector<KeyBurst> want;
  };
  const Case cases[] = {
      {"no burst yet: a burst of its own", {}, {ch('b')}, {{ch('b')}}},
      {"a lone character", {{ch('a')}}, {ch('b')}, {{ch('a'), ch('b')}}},
      {"a lone extended key", {{ch('x')}, {extended_key(59)}}, {ch('b')}, {{ch('x')}, {extended_key(59), ch('b')}}},
      {"a lone key with a scan code", {{Key{'a', 30}}}, {extended_key(0)}, {{Key{'a', 30}, extended_key(0)}}},
      {"a burst", {{ch('y')}, {ch('a'), ch('b')}}, {ch('c'), ch('d')}, {{ch('y')}, {ch('a'), ch('b'), ch('c'), ch('d')}}},
      {"after a burst cut back to a lone key", {{ch('y')}, {ch('a')}}, {ch('b')}, {{ch('y')}, {ch('a'), ch('b')}}},
  };
  for (const Case& c : cases) {
    KeyScript script = script_of(c.before);
    for (Key k : c.joined) script.join_last(k);
    EXPECT_EQ(script.bursts(), c.want) << c.what;
    EXPECT_EQ(script, script_of(c.want)) << c.what << ": the same form as the bursts added whole";
  }
}

TEST(KeyScript, AppendedScriptsKeepTheirBurstsAndJoinAfterTheLast) {
  KeyScript first = script_of({{ch('a'), ch('b')}, {ch('c')}});
  first.append(script_of({{extended_key(59)}, {ch('d'), ch('e')}}));
  first.join_last(ch('f'));
  EXPECT_EQ(first.bursts(),
            (std::vector<KeyBurst>{{ch('a'), ch('b')}, {ch('c')}, {extended_key(59)}, {ch('d'), ch('e'), ch('f')}}));
  KeyScript empty;
  empty.append(KeyScript{});
  empty.join_last(ch('x'));
  EXPECT_EQ(empty.bursts(), (std::vector<KeyBurst>{{ch('x')}}));
}

}  // namespace
