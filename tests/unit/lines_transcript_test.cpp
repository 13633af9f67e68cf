// The line frontend on the console: its printing rules' cells told as plain
// lines, questions at waits, answers read from a pipe of lines, the bell and
// a copy's progress. Each case is console calls, the lines typed, and the
// whole transcript.

#include "host/lines/transcript.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include "host/lines/lines_display.h"
#include "host/lines/lines_keyboard.h"
#include "host/lines/lines_output.h"
#include "host/signals/ending_signals.h"
#include "platform/ending_signal.h"
#include "runtime/line_editor.h"

namespace {

// The read end of a pipe that holds `typed`; the write end stays open
// unless the input is to end after it.
struct TypedInput {
  // The value -1 marks an end that is not open, which is what close_writer tests before it closes
  // anything.
  int fds[2] = {-1, -1};
  TypedInput(std::string_view typed, bool ends) {
    EXPECT_EQ(pipe(fds), 0);
    // The whole text goes into the pipe before anything reads it, so it has to fit the pipe's
    // buffer or this write would block the test. The longest input here is 301 bytes.
    EXPECT_EQ(write(fds[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    // With the write end closed, a reader gets the typed bytes and then the end of the input. Left
    // open, a reader that wants more keeps waiting.
    if (ends) close_writer();
  }
  ~TypedInput() {
    close(fds[0]);
    close_writer();
  }
  // Runs from the constructor and again from the destructor. Setting -1 keeps the second run from
  // closing a descriptor number the process may have given out again.
  void close_writer() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
};

// The line frontend's pieces on a console, the transcript kept in out.
struct LinesConsole {
  // The input ends by default, so a case that asks for more than it typed fails with
  // KeyboardClosed instead of hanging.
  explicit LinesConsole(std::string_view typed, bool input_ends = true) : input(typed, input_ends) {}
  // The order of the members matters: each is built from ones above it, the pipe before the
  // keyboard that reads it and the transcript before the display, bell and keyboards that write to
  // it. They refer to each other inside this object, so it must stay where it was built.
  TypedInput input;
  std::string out;
  Transcript transcript{[this](std::string_view text) { out += text; }, true};
  LinesDisplay display{transcript};
  LinesBell bell{transcript};
  LinesKeyboard lines{input.fds[0], transcript};
  // The console reads through this wrapper, not from lines directly, so that the transcript also
  // learns of answers that came from elsewhere, by answer_taken.
  TranscribedKeyboard keyboard{lines, transcript};
  Console console{display, keyboard, bell, {}, {}, {}};

  void print_at(int row, int column, std::string_view text, LineEnd end = LineEnd::no) {
    set_cursor(console, row, column);
    print_text(console, text, end);
  }
  // A one-key question as the dialogue asks it.
  Key ask_key(int row, int column, std::string_view question) {
    // The line end moves the cursor to the next row before the wait, so the transcript has to find
    // the question above the cursor and still put the answer on the question's line.
    print_at(row, column, question, LineEnd::yes);
    return wait_key(console);
  }
};

struct Case {
  const char* what;
  std::string typed;
  std::function<void(LinesConsole&)> run;
  std::string transcript;
};

void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new console for each case: no screen contents, unread lines or open question carry over.
    LinesConsole t(c.typed);
    c.run(t);
    // finish has to come before the comparison, because the transcript may still owe text, such as
    // the end of an open question's line.
    t.transcript.finish();
    EXPECT_EQ(t.out, c.transcript);
    // The output must stay plain lines whatever a case expects: no escape sequences and no
    // carriage returns. BEL is allowed.
    EXPECT_EQ(t.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(t.out.find('\r'), std::string::npos);
  }
}

TEST(LinesTranscript, QuestionsAnswersAndTheLinesBetween) {
  run_cases({
      {"a line entry: the prompt, the answer after it", "yes\n",
       [](LinesConsole& t) {
         // Neither the prompt nor the typed line has a blank between them; the transcript adds the
         // one before the answer.
         set_cursor(t.console, 12, 21);
         EXPECT_EQ(enter_line(t.console, "Do you have a color monitor (Y/N)...?"), "yes");
       },
       "Do you have a color monitor (Y/N)...? yes\n"},
      {"a one-key wait takes the first character; the question ended its row", "c and more\n",
       [](LinesConsole& t) { EXPECT_EQ(t.ask_key(12, 11, "Which drive (A,B,C,D)...?"), character_key('c')); },
       "Which drive (A,B,C,D)...? c\n"},
      {"an empty line is Enter at a one-key wait", "\n",
       [](LinesConsole& t) { EXPECT_EQ(t.ask_key(12, 11, "Press return"), character_key(13)); },
       "Press return \n"},
      {"a refused answer: Redo from start is the next question", "a,b\nok\n",
       [](LinesConsole& t) {
         // One enter_line call uses up both typed lines: it refuses "a,b" for its comma, asks
         // again by itself and returns the second line.
         set_cursor(t.console, 12, 21);
         EXPECT_EQ(enter_line(t.console, "Name?"), "ok");
       },
       "Name? a,b\nRedo from start\nName? ok\n"},
      {"the bell, then the same question again: asked at every wait", "x\ny\n",
       [](LinesConsole& t) {
         for (const char* want : {"x", "y"}) {
           set_cursor(t.console, 12, 21);
           // Rings only after the first answer, when want is "x". The BEL therefore stands
           // directly before the second question, with no line of its own.
           if (enter_line(t.console, "Colour (Y/N)?") == want && *want == 'x') beep(t.console);
         }
       },
       "Colour (Y/N)? x\n\aColour (Y/N)? y\n"},
      {"text printed before a wait comes first, in reading order; the echo is not printed again", "1\n\n",
       [](LinesConsole& t) {
         // Row 5 is printed before row 3, yet the transcript gives row 3 first: order comes from
         // the place on the screen, not from the time of printing.
         t.print_at(5, 10, "Second row");
         t.print_at(3, 10, "First row");
         set_cursor(t.console, 12, 30);
         enter_line(t.console, "Number?");
         t.ask_key(14, 10, "Press any key.");
       },
       "First row\nSecond row\nNumber? 1\nPress any key. \n"},
      {"a value where the answer goes: the whole run, then the question up to it", "15\n",
       [](LinesConsole& t) {
         t.print_at(12, 20, "Select foreground color (0-15)...");
         print_integer(t.console, 14, LineEnd::yes);
         // The prompt's 33 characters fill columns 20 to 52 and print_integer's leading blank
         // takes 53, so column 54 is the 1 of 14. With an empty prompt the question is the part of
         // that run before the cursor, and 15 is told in place of 14.
         set_cursor(t.console, 12, 54);
         EXPECT_EQ(enter_line(t.console, ""), "15");
       },
       "Select foreground color (0-15)... 14\nSelect foreground color (0-15)... 15\n"},
      {"unchanged runs are not printed again; a changed one is", "\n\n\n",
       [](LinesConsole& t) {
         t.print_at(2, 5, "Title");
         t.ask_key(12, 5, "One.");
         t.ask_key(12, 5, "One.");
         // Overwrites all five letters of "Title", so the row differs from what was last told. The
         // repeated "One." is told for another reason: a question is asked at every wait.
         t.print_at(2, 5, "Other");
         t.ask_key(12, 5, "One.");
       },
       "Title\nOne. \nOne. \nOther\nOne. \n"},
      {"a cleared screen is one empty line; blank rows and frame glyphs are left out", "\n\n",
       [](LinesConsole& t) {
         t.ask_key(1, 1, "Before.");
         clear_screen(t.console);
         t.print_at(3, 1, "\xDA\xC4\xC4\xBF");
         t.print_at(4, 1, "\xB3 In a box \xB3");
         t.ask_key(12, 5, "After.");
       },
       "Before. \n\nIn a box\nAfter. \n"},
      {"at the end the last changes, and the open question's line is ended", "",
       [](LinesConsole& t) {
         t.print_at(3, 1, "Last words", LineEnd::yes);
         // The input is empty and closed, so the wait throws, but the question has been told by
         // then. Text printed afterwards must first end that open line.
         EXPECT_THROW(t.ask_key(12, 5, "Key?"), KeyboardClosed);
         t.print_at(20, 1, "Stopped.");
         present(t.console);
       },
       "Last words\nKey? \nStopped.\n"},
  });
}

TEST(LinesTranscript, ColoursInWords) {
  run_cases({
      {"text in colours other than the question's", "\n",
       [](LinesConsole& t) {
         set_colors(t.console, 14, 1, 1);
         t.print_at(16, 27, "This is the foreground color.");
         set_colors(t.console, 15, 1, 1);
         t.print_at(17, 29, "This is the accent color.");
         // The question's colours are the measure: the text in 14 on 1 matches them and gets no
         // words, while the text in 15 on 1 differs and is named.
         set_colors(t.console, 14, 1, 1);
         t.ask_key(12, 5, "Okay?");
       },
       "This is the foreground color.\nThis is the accent color. (bright white on blue)\nOkay? \n"},
      {"the same text repainted in other colours", "\n\n",
       [](LinesConsole& t) {
         set_colors(t.console, 7, 0, 0);
         t.print_at(16, 27, "Sample");
         t.ask_key(12, 5, "Next?");
         set_colors(t.console, 7, 0, 0);
         // The question keeps its colours; the sample alone changes.
         set_colors(t.console, 12, 0, 0);
         // The same letters in the same cells, now with foreground 12 instead of 7. The changed
         // attribute alone makes the run count as changed, and its colours now differ from the
         // question's.
         t.print_at(16, 27, "Sample");
         set_colors(t.console, 7, 0, 0);
         t.ask_key(12, 5, "Next?");
       },
       "Sample\nNext? \nSample (light red on black)\nNext? \n"},
      {"blocks by their colour, blinking too, one in the background's colour", "\n",
       [](LinesConsole& t) {
         for (int n : {1, 7, 14}) {
           set_colors(t.console, 14, 1, 1);
           // Rows 6, 12 and 19, one block each. For n = 1 the block is blue on blue, invisible on
           // a screen but still named.
           set_cursor(t.console, n + 5, 60);
           print_integer(t.console, static_cast<std::int16_t>(n), LineEnd::no);
           print_text(t.console, " ", LineEnd::no);
           set_colors(t.console, n, 1, 1);
           print_text(t.console, "\xDB", LineEnd::no);
         }
         // 30 is 14 plus 16: yellow, with the 16 adding the blinking.
         set_colors(t.console, 30, 1, 1);
         t.print_at(22, 10, "\xDB");
         set_colors(t.console, 14, 1, 1);
         // The question stands on row 3, above all the blocks, yet is told last: changes come
         // first, then the question that waits.
         t.ask_key(3, 5, "Pick:");
       },
       "1  blue\n7  light grey\n14  yellow\nyellow, blinking\nPick: \n"},
  });
}

TEST(LinesTranscript, TheBellIsOneBelWhereverItRings) {
  run_cases({
      {"a refused editor key rings", "\n",
       [](LinesConsole& t) {
         beep(t.console);
         print_char(t.console, 7);  // the control code rings too
         t.ask_key(3, 1, "Go.");
       },
       "\a\aGo. \n"},
  });
}

Overlay progress_overlay(int percent, std::int64_t running_ms) {
  // The cells always say 43% while the share carries the real percent, so a printed 31% proves
  // that the number comes from the share. The explicit length 33 keeps the text after the embedded
  // NUL.
  Overlay overlay{20, 10, {}, CopyShare{percent, running_ms}};
  for (char c : std::string("A:vorla.exe\0  43%  1.0 of 2.0 MiB", 33)) {
    overlay.cells.push_back(Cell{static_cast<std::uint8_t>(c), 0x1E});
  }
  return overlay;
}

TEST(LinesTranscript, AQuarterOfALongCopyAtATime) {
  std::string out;
  Transcript transcript([&](std::string_view text) { out += text; }, true);
  struct Step {
    int percent;
    std::int64_t running_ms;
    const char* line;  // printed; "" for nothing
  };
  // Quarters are percent / 25: 31 and 49 are both in quarter 1, so only 31 is told; 50 opens
  // quarter 2. The jump from 51 to 100 gives one line, not one for 75 as well.
  const Step steps[] = {
      {10, 500, ""},   {30, 2000, ""},                   // 2 s is not longer than 2 s
      {31, 2100, "A:vorla.exe 31%\n"}, {49, 2500, ""},   // one line a quarter
      {50, 3000, "A:vorla.exe 50%\n"}, {51, 3100, ""},
      {100, 5000, "A:vorla.exe 100%\n"}, {100, 5100, ""},
  };
  for (const Step& s : steps) {
    out.clear();
    transcript.progress(progress_overlay(s.percent, s.running_ms));
    EXPECT_EQ(out, s.line) << s.percent << "% at " << s.running_ms;
  }
  transcript.progress_ended();
  out.clear();
  // 3% lies in quarter 0, yet it is told: the copy has run longer than 2 s and has had no line so
  // far. Without progress_ended it would be measured against the finished copy's 100%.
  transcript.progress(progress_overlay(3, 2500));
  EXPECT_EQ(out, "A:vorla.exe 3%\n") << "the next copy counts its own quarters";
  out.clear();
  transcript.progress(Overlay{1, 1, {Cell{'x', 7}}, std::nullopt});
  EXPECT_EQ(out, "") << "an overlay that is no copy's";
}

TEST(LinesTranscript, WithoutProgressNoCopyIsTold) {
  std::string out;
  Transcript transcript([&](std::string_view text) { out += text; }, true);
  LinesDisplay quiet(transcript, false);
  // The times run from 4000 to 13000 ms and each percent is in a new quarter, so a display that
  // told progress would print every one.
  for (int percent : {10, 30, 60, 100}) quiet.show_overlay(progress_overlay(percent, 3000 + percent * 100));
  EXPECT_EQ(out, "");
  LinesDisplay told(transcript, true);
  // The same transcript prints now, so the quiet display passed nothing on: otherwise quarter 2
  // would already count as told.
  told.show_overlay(progress_overlay(60, 9000));
  EXPECT_EQ(out, "A:vorla.exe 60%\n");
}

// A keyboard in front (an answers file's) answers without a key reaching the
// transcript: the answer the dialogue took stands after its question.
TEST(LinesTranscript, AnAnswerGivenInFrontIsWrittenAfterItsQuestion) {
  LinesConsole t("c\n");
  set_cursor(t.console, 3, 1);
  print_text(t.console, "Existing (Y/N)?", LineEnd::yes);
  // No key is read for this question, so the test itself announces the wait and then presents the
  // screen, which leaves the question open for answer_taken.
  t.display.waiting(WaitKind::key);
  present(t.console);
  t.keyboard.answer_taken(Question::existing_copy, "Y");
  EXPECT_EQ(t.ask_key(5, 1, "Drive?"), character_key('c'));
  t.keyboard.answer_taken(Question::new_drive, "C");  // told by its key already
  t.transcript.finish();
  EXPECT_EQ(t.out, "Existing (Y/N)? Y\nDrive? c\n");
}

TEST(LinesKeyboard, AnAnswerGivenAheadSurvivesTheDialoguesFlushes) {
  LinesConsole t("n\nc\n");
  set_cursor(t.console, 12, 11);
  EXPECT_EQ(enter_line(t.console, "Existing (Y/N)?"), "n");
  // The dialogue drops one typed-ahead key before the next question.
  EXPECT_EQ(read_key(t.console), Text{});
  t.keyboard.flush();
  EXPECT_EQ(t.ask_key(12, 11, "Drive?"), character_key('c'));
}

TEST(LinesKeyboard, TheRestOfAOneKeyLineIsDropped) {
  LinesConsole t("yes please\nsecond\n");
  // Taking the y uses up the whole first line. Were "es please" kept, the next entry would return
  // it instead of "second".
  EXPECT_EQ(t.ask_key(1, 1, "Sure?"), character_key('y'));
  set_cursor(t.console, 3, 1);
  EXPECT_EQ(enter_line(t.console, "Then?"), "second");
}

TEST(LinesKeyboard, ATooLongLineKeepsTheLineEntrysLimit) {
  LinesConsole t(std::string(300, 'x') + "\n");
  set_cursor(t.console, 3, 1);
  EXPECT_EQ(enter_line(t.console, "Long?"), std::string(kLongestAnswer, 'x'));
  EXPECT_EQ(t.out.find('\a'), std::string::npos) << "no bell for the characters dropped";
}

TEST(LinesKeyboard, TheEndOfTheInputClosesTheKeyboard) {
  for (const char* typed : {"", "half a line"}) {
    LinesConsole t(typed);
    if (*typed != '\0') {
      set_cursor(t.console, 3, 1);
      EXPECT_EQ(enter_line(t.console, "Last?"), typed) << "a last line without its line end counts";
    }
    EXPECT_THROW(t.ask_key(5, 1, "More?"), KeyboardClosed);
    EXPECT_THROW(t.keyboard.wait(), KeyboardClosed) << "and stays closed";
  }
}

TEST(LinesKeyboard, AnEndingSignalEndsTheWait) {
  // The handlers must be in place before the thread starts, since SIGINT would otherwise end the
  // test program. The signal may come before or during the wait; both must throw.
  EndingSignalScope handlers;
  LinesConsole t("", false);  // nothing typed, and the input stays open
  // Ctrl+C at a cooked line is SIGINT; raised on another thread, the handler
  // wakes the wait.
  std::thread interrupt([] { std::raise(SIGINT); });
  try {
    t.ask_key(5, 1, "Waiting?");
    ADD_FAILURE() << "the wait ended without the signal";
  } catch (const EndingSignal& e) {
    EXPECT_EQ(e.number, SIGINT);
  }
  // Joined before the signal is forgotten, so that it cannot be noted afterwards and stop a later
  // test.
  interrupt.join();
  forget_ending_signal();
}

TEST(LinesOutputTest, AReaderGoneEndsTheRunAsASignalDoes) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With no read end left, the first write fails with EPIPE.
  close(fds[0]);
  {
    LinesOutput output(fds[1], ReaderGone::ends_run);
    output.write("nobody reads this\n");  // SIGPIPE would have killed the test
    EXPECT_TRUE(output.reader_gone());
    EXPECT_EQ(output.write_error(), EPIPE);
    EXPECT_EQ(ending_signal(), SIGPIPE);
    EXPECT_THROW(stop_if_ending_signal(), EndingSignal);
    // A further write after the failure must return quietly, even with the ending signal still
    // noted.
    output.write("nor this\n");
  }
  close(fds[1]);
  forget_ending_signal();
}

// A response file's transcript is an output like --log: its reader going
// away leaves the run to go on.
TEST(LinesOutputTest, ATranscriptsReaderGoneLeavesTheRunGoingOn) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  {
    LinesOutput output(fds[1], ReaderGone::fails_transcript);
    output.write("nobody reads this\n");
    EXPECT_TRUE(output.reader_gone());
    EXPECT_EQ(output.write_error(), EPIPE);
    // The failure is kept in write_error alone. No signal is noted, so this test has none to
    // forget.
    EXPECT_EQ(ending_signal(), 0);
    EXPECT_NO_THROW(stop_if_ending_signal());
  }
  close(fds[1]);
}

}  // namespace
