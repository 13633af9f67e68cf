#pragma once
// A keyboard that answers the dialogue's questions from an answers file, in
// front of the keyboard of the run (a terminal, a response file, or none).
//
// An answer is typed once, when its question is asked, as the keys a user
// types there; a wait for any key gets Enter after the file's answer, and is
// left to the keyboard behind after an answer of its. A question the file does not
// answer, asked a second time, or whose answer the dialogue refused, goes to
// the keyboard behind; without one the run ends as a response file that ran
// out does (KeyboardClosed), naming the question.

#include <cstddef>
#include <string>
#include <vector>

#include "host/answers/answers_file.h"
#include "platform/cell_grid.h"
#include "platform/event_log.h"
#include "platform/keyboard.h"
#include "platform/question.h"

// An answer the dialogue took.
struct TakenAnswer {
  Question question = Question::any_key;
  std::string answer;         // in the dialogue's terms (Keyboard::answer_taken), code page 437
  std::string question_text;  // the question's words on the screen when it was asked (UTF-8)
  bool first_asking = true;   // false: the question was asked before in this run
};

class AnswersKeyboard final : public Keyboard {
 public:
  // behind is the run's own keyboard, or null when there is none (no
  // terminal, no response file); log takes the missing and refused answers.
  AnswersKeyboard(std::vector<FileAnswer> answers, Keyboard* behind, EventLog& log);

  // The screen the questions' words are read from; until then they have none.
  void watch_screen(const CellGrid* screen) { screen_ = screen; }

  std::optional<Key> poll() override;
  Key wait() override;
  void flush() override;
  void asking(Question q) override;
  void answer_taken(Question q, std::string_view answer) override;

  // Every answer taken, in the order the dialogue took them.
  const std::vector<TakenAnswer>& taken() const { return taken_; }
  // The file's answers to questions the run never asked, in the file's order.
  std::vector<FileAnswer> unused() const;
  // Why the run could not go on (a missing or refused answer); empty if it could.
  const std::string& failure() const { return failure_; }

 private:
  // Where the keys of the question asked now come from.
  // any_key_behind: a wait for any key after an answer from behind.
  enum class Source { none, file, enter, any_key_behind, behind, missing, refused };

  struct Slot {
    FileAnswer answer;
    bool used = false;
  };

  Slot* slot_of(Question q);
  // An answer to q was taken before: asked now, it is asked again.
  bool was_taken(Question q) const;
  void note_question_text();
  Key fail();
  Key from_behind();
  void refuse(const Slot& slot);

  std::vector<Slot> slots_;           // the file's answers
  Keyboard* behind_;                  // null: nothing behind
  EventLog& log_;
  const CellGrid* screen_ = nullptr;  // where the questions' words are read
  std::vector<TakenAnswer> taken_;
  std::string failure_;

  Question current_ = Question::any_key;  // the question asked now
  Source source_ = Source::none;          // none: nothing asked yet
  std::string keys_;                      // the file's keys for it
  std::size_t next_key_ = 0;              // the next of keys_ to give
  bool text_noted_ = true;                // its words are read (at its first wait)
  std::string text_;                      // its words
  Slot* answered_ = nullptr;              // the slot whose keys answer it
  bool taken_since_asked_ = false;        // the dialogue took an answer to it
};
