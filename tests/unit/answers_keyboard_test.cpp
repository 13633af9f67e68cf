#include "host/answers/answers_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/answers/saved_answers.h"
#include "host/keys/scripted_keyboard.h"

namespace {

constexpr Key ch(char c) { return character_key(static_cast<std::uint8_t>(c)); }

// Keeps each event as "event name=value ...".
struct KeptLog : EventLog {
  std::vector<std::string> lines;
  void record(std::string_view event, const std::vector<LogField>& fields) override {
    std::string line(event);
    for (const LogField& f : fields) line += " " + f.key + "=" + f.value;
    lines.push_back(line);
  }
};

std::vector<FileAnswer> answers(const std::string& text) {
  AnswersFile file = parse_answers_file(text);
  EXPECT_FALSE(file.error) << text;
  return file.answers;
}

// A line question as the dialogue asks it: told, then waits to Enter.
std::string type_line(Keyboard& k, Question q) {
  k.asking(q);
  std::string typed;
  for (Key key = k.wait(); key.code != '\r'; key = k.wait()) typed += static_cast<char>(key.code);
  return typed;
}

// A one-key question: told, a read that does not wait, then a wait.
Key press_key(Keyboard& k, Question q) {
  k.asking(q);
  if (std::optional<Key> ahead = k.poll()) return *ahead;
  return k.wait();
}

TEST(AnswersKeyboard, EachAnswerIsTypedAtItsQuestionAndOnlyThere) {
  KeptLog log;
  AnswersKeyboard k(answers("new_drive = c\ncolor_monitor = yes\nnew_directory = GAMES\n"), nullptr, log);
  EXPECT_EQ(type_line(k, Question::color_monitor), "Y");
  // The drive key comes at the wait, never to a read that does not wait.
  k.asking(Question::new_drive);
  EXPECT_EQ(k.poll(), std::nullopt);
  EXPECT_EQ(k.wait(), ch('C'));
  // The directory question's read of a key typed ahead finds none.
  EXPECT_EQ(k.poll(), std::nullopt);
  EXPECT_EQ(type_line(k, Question::new_directory), "GAMES");
  EXPECT_TRUE(k.unused().empty());
  EXPECT_TRUE(log.lines.empty());
}

TEST(AnswersKeyboard, AWaitForAnyKeyGetsEnterOnce) {
  KeptLog log;
  AnswersKeyboard k({}, nullptr, log);
  k.asking(Question::any_key);
  EXPECT_EQ(k.poll(), std::nullopt);
  EXPECT_EQ(k.wait(), ch('\r'));
  EXPECT_THROW(k.wait(), KeyboardClosed);
}

// A wait for any key after a question the keys behind answered (a person at
// the terminal, a response file) is theirs too: the message stays until it
// is read, and the key that ends it is not taken for the next question. Only
// after the file's own answer does it get Enter.
TEST(AnswersKeyboard, AWaitForAnyKeyAfterAnAnswerFromBehindWaitsBehind) {
  KeptLog log;
  ScriptedKeyboard behind;
  behind.feed(std::vector<KeyBurst>{{ch('x')}, {ch('z')}, {ch('c')}, {ch('q')}});
  AnswersKeyboard k(answers("color_monitor = yes\n"), &behind, log);
  EXPECT_EQ(type_line(k, Question::color_monitor), "Y");
  k.answer_taken(Question::color_monitor, "Y");
  // After the file's answer: Enter, nothing taken from behind.
  k.asking(Question::any_key);
  EXPECT_EQ(k.wait(), ch('\r'));
  EXPECT_EQ(behind.keys_left(), 4u);
  // A drive from behind, refused by the dialogue: its message waits behind.
  EXPECT_EQ(press_key(k, Question::new_drive), ch('x'));
  k.asking(Question::any_key);
  EXPECT_EQ(k.poll(), std::nullopt);
  EXPECT_EQ(k.wait(), ch('z'));
  EXPECT_EQ(press_key(k, Question::new_drive), ch('c'));
  k.answer_taken(Question::new_drive, "C");
  // A stop after it: its wait is behind's as well.
  k.asking(Question::any_key);
  EXPECT_EQ(k.wait(), ch('q'));
  // Behind ran out at a wait for any key: the run ends as keys that ran out,
  // naming no question.
  k.asking(Question::any_key);
  EXPECT_THROW(k.wait(), KeyboardClosed);
  EXPECT_TRUE(k.failure().empty()) << k.failure();
  EXPECT_TRUE(log.lines.empty());
  ASSERT_EQ(k.taken().size(), 2u);
}

TEST(AnswersKeyboard, AQuestionWithoutAnAnswerAndNoKeyboardBehindEndsTheRunNamingIt) {
  KeptLog log;
  AnswersKeyboard k(answers("color_monitor = n\n"), nullptr, log);
  EXPECT_EQ(type_line(k, Question::color_monitor), "N");
  k.answer_taken(Question::color_monitor, "N");
  k.asking(Question::existing_copy);
  EXPECT_EQ(k.poll(), std::nullopt);
  try {
    k.wait();
    FAIL() << "no KeyboardClosed";
  } catch (const KeyboardClosed& e) {
    EXPECT_EQ(std::string(e.what()), "no answer for 'existing_copy'");
  }
  EXPECT_EQ(k.failure(), "no answer for 'existing_copy'");
  EXPECT_EQ(log.lines, std::vector<std::string>{"missing name=existing_copy"});
}

TEST(AnswersKeyboard, TheKeysBehindAnswerTheRestAndAreNotTouchedBeforehand) {
  KeptLog log;
  ScriptedKeyboard behind;
  behind.feed(std::vector<KeyBurst>{{ch('d')}, {ch('x'), ch('\r')}});
  AnswersKeyboard k(answers("color_monitor = y\nexisting_copy = n\n"), &behind, log);
  EXPECT_EQ(type_line(k, Question::color_monitor), "Y");
  EXPECT_EQ(type_line(k, Question::existing_copy), "N");
  EXPECT_EQ(behind.keys_left(), 3u);
  EXPECT_EQ(press_key(k, Question::new_drive), ch('d'));
  EXPECT_EQ(type_line(k, Question::new_directory), "x");
  // Behind has run out at a question: the run ends naming it.
  k.asking(Question::foreground);
  EXPECT_THROW(k.wait(), KeyboardClosed);
  EXPECT_EQ(k.failure(), "no answer for 'foreground'");
  EXPECT_EQ(log.lines, std::vector<std::string>{"missing name=foreground"});
}

TEST(AnswersKeyboard, AQuestionAskedAgainAfterItsAnswerWasTakenIsUnanswered) {
  KeptLog log;
  ScriptedKeyboard behind;
  behind.feed(std::vector<KeyBurst>{{ch('n'), ch('\r')}});
  AnswersKeyboard k(answers("existing_copy = yes\n"), &behind, log);
  EXPECT_EQ(type_line(k, Question::existing_copy), "Y");
  k.answer_taken(Question::existing_copy, "Y");
  k.asking(Question::open_error);
  k.answer_taken(Question::open_error, "");
  // The second asking (after a retry) goes to the keys behind.
  EXPECT_EQ(type_line(k, Question::existing_copy), "n");
  k.answer_taken(Question::existing_copy, "N");
  ASSERT_EQ(k.taken().size(), 3u);
  EXPECT_TRUE(k.taken()[0].first_asking);
  EXPECT_FALSE(k.taken()[2].first_asking);
  EXPECT_TRUE(log.lines.empty());
}

TEST(AnswersKeyboard, ARefusedAnswerGoesBehindOrEndsTheRunNamingTheQuestionAndTheAnswer) {
  // The dialogue asks the same question again without taking the answer.
  for (const bool with_keys : {true, false}) {
    KeptLog log;
    ScriptedKeyboard behind;
    behind.feed(std::vector<KeyBurst>{{ch('3'), ch('\r')}});
    AnswersKeyboard k(answers("foreground = 12\n"), with_keys ? &behind : nullptr, log);
    EXPECT_EQ(type_line(k, Question::foreground), "12");
    if (with_keys) {
      EXPECT_EQ(type_line(k, Question::foreground), "3");
      EXPECT_EQ(k.failure(), "");
    } else {
      k.asking(Question::foreground);
      EXPECT_THROW(k.wait(), KeyboardClosed);
      EXPECT_EQ(k.failure(), "the answer '12' to 'foreground' was refused");
    }
    EXPECT_EQ(log.lines, std::vector<std::string>{"refused name=foreground value=12"}) << with_keys;
  }
}

TEST(AnswersKeyboard, AnEntryTheEditorRefusesWithinOneAskingIsARefusal) {
  // After the answer's Enter the same entry waits on ("Redo from start").
  KeptLog log;
  AnswersKeyboard k(answers("new_directory = x\n"), nullptr, log);
  EXPECT_EQ(type_line(k, Question::new_directory), "x");
  EXPECT_THROW(k.wait(), KeyboardClosed);
  EXPECT_EQ(k.failure(), "the answer 'x' to 'new_directory' was refused");
}

TEST(AnswersKeyboard, AnswersNeverAskedAreTheUnusedOnes) {
  KeptLog log;
  AnswersKeyboard k(answers("existing_drive = c\ncolor_monitor = y\nopen_error = quit\n"), nullptr, log);
  (void)type_line(k, Question::color_monitor);
  const std::vector<FileAnswer> unused = k.unused();
  ASSERT_EQ(unused.size(), 2u);
  EXPECT_EQ(unused[0].question, Question::existing_drive);
  EXPECT_EQ(unused[1].question, Question::open_error);
}

TEST(AnswersKeyboard, TheQuestionsWordsAreReadFromTheScreenAtItsWait) {
  CellGrid screen;
  const std::string prompt = "Which drive is the new zandorimatic to be on (A,B,C,D)...?";
  for (std::size_t i = 0; i < prompt.size(); ++i) {
    screen.at(12, 11 + static_cast<int>(i)).code = static_cast<std::uint8_t>(prompt[i]);
  }
  screen.at(12, 1).code = 0xBA;  // the frame's edge is no part of it
  KeptLog log;
  AnswersKeyboard k(answers("new_drive = b\n"), nullptr, log);
  k.watch_screen(&screen);
  EXPECT_EQ(press_key(k, Question::new_drive), ch('B'));
  k.answer_taken(Question::new_drive, "B");
  ASSERT_EQ(k.taken().size(), 1u);
  EXPECT_EQ(k.taken()[0].question_text, prompt);
  EXPECT_EQ(saved_answers_text(k.taken()),
            "# vezovoda answers: the answers of one run, by question\n\n# " + prompt + "\nnew_drive = B\n");
}

struct ValueCase {
  Question question;
  std::string answer;
  std::string value;
};

TEST(SavedAnswers, EachTakenAnswerIsWrittenAsAValueThatTypesItAgain) {
  const ValueCase cases[] = {
      {Question::color_monitor, "Y", "yes"},    {Question::existing_copy, "N", "no"},
      {Question::colors_ok, "Y", "yes"},        {Question::existing_drive, "D", "D"},
      {Question::new_drive, "A", "A"},          {Question::new_directory, "", "\"\""},
      {Question::new_directory, "GAMES", "GAMES"}, {Question::existing_directory, " x ", "\" x \""},
      {Question::existing_directory, "\x82t\x82", "\xC3\xA9t\xC3\xA9"},
      {Question::foreground, "14", "yellow"},   {Question::background, "7", "light_grey"},
      {Question::border, "", "keep"},           {Question::open_error, "Q", "quit"},
      {Question::open_error, "", "retry"},
  };
  for (const ValueCase& c : cases) {
    const std::string value = answer_value(c.question, c.answer);
    EXPECT_EQ(value, c.value) << question_name(c.question) << " " << c.answer;
    // Read back, the value types what the dialogue took.
    const AnswersFile back = parse_answers_file(std::string(question_name(c.question)) + " = " + value);
    ASSERT_FALSE(back.error) << value;
  }
}

TEST(SavedAnswers, ALaterAskingStaysACommentSoThatTheFileReadsBack) {
  const std::vector<TakenAnswer> taken = {
      {Question::existing_copy, "Y", "Do you have and existing copy?", true},
      {Question::open_error, "", "", true},
      {Question::existing_copy, "N", "Do you have and existing copy?", false},
  };
  const std::string text = saved_answers_text(taken);
  EXPECT_EQ(text,
            "# vezovoda answers: the answers of one run, by question\n\n"
            "# Do you have and existing copy?\nexisting_copy = yes\n\n"
            "# open_error\nopen_error = retry\n\n"
            "# asked again: Do you have and existing copy?\n# existing_copy = no\n");
  const AnswersFile back = parse_answers_file(text);
  ASSERT_FALSE(back.error);
  EXPECT_EQ(back.answers.size(), 2u);
}

}  // namespace
