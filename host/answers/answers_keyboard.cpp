// The answers keyboard: the file's keys at their question, the rest behind.

#include "host/answers/answers_keyboard.h"

#include <algorithm>
#include <utility>

#include "host/answers/question_text.h"

namespace {

constexpr Key kEnter = character_key('\r');

std::string named(Question q) { return "'" + std::string(question_name(q)) + "'"; }

}  // namespace

AnswersKeyboard::AnswersKeyboard(std::vector<FileAnswer> answers, Keyboard* behind, EventLog& log)
    : behind_(behind), log_(log) {
  for (FileAnswer& a : answers) slots_.push_back(Slot{std::move(a), false});
}

AnswersKeyboard::Slot* AnswersKeyboard::slot_of(Question q) {
  for (Slot& slot : slots_) {
    if (slot.answer.question == q) return &slot;
  }
  return nullptr;
}

void AnswersKeyboard::asking(Question q) {
  if (behind_ != nullptr) behind_->asking(q);
  keys_.clear();
  next_key_ = 0;
  if (q == Question::any_key) {
    // No question, and the question before stays the last asked. After the
    // file's answer the wait takes Enter; after keys from behind it is
    // behind's too, so that a person reads the message and the key that
    // ends it is not taken for the next question.
    const bool behind_answered = source_ == Source::behind || source_ == Source::any_key_behind || source_ == Source::none;
    const bool from_keys_behind = behind_ != nullptr && behind_answered;
    source_ = from_keys_behind ? Source::any_key_behind : Source::enter;
    if (!from_keys_behind) keys_ = "\r";
    return;
  }
  // Asked again straight after the file's answer without taking it: refused.
  const bool refused = current_ == q && answered_ != nullptr && !taken_since_asked_;
  const bool asked_before = was_taken(q);
  current_ = q;
  text_noted_ = false;
  taken_since_asked_ = false;
  if (refused) {
    refuse(*answered_);
    answered_ = nullptr;
    return;
  }
  answered_ = nullptr;
  Slot* slot = slot_of(q);
  if (slot != nullptr && !slot->used && !asked_before) {
    slot->used = true;
    answered_ = slot;
    keys_ = slot->answer.keys;
    source_ = Source::file;
    return;
  }
  source_ = behind_ != nullptr ? Source::behind : Source::missing;
}

bool AnswersKeyboard::was_taken(Question q) const {
  return std::any_of(taken_.begin(), taken_.end(), [q](const TakenAnswer& t) { return t.question == q; });
}

void AnswersKeyboard::refuse(const Slot& slot) {
  log_.record("refused", {LogField{"name", std::string(question_name(current_)), LogText::host},
                          LogField{"value", slot.answer.value, LogText::host}});
  if (behind_ != nullptr) {
    source_ = Source::behind;
    return;
  }
  source_ = Source::refused;
  failure_ = "the answer '" + slot.answer.value + "' to " + named(current_) + " was refused";
  if (!text_.empty()) failure_ += " (" + text_ + ")";
}

void AnswersKeyboard::note_question_text() {
  if (text_noted_) return;
  text_noted_ = true;
  text_ = screen_ != nullptr ? question_text(*screen_, current_) : std::string();
}

std::optional<Key> AnswersKeyboard::poll() {
  note_question_text();
  // The file's keys are typed once the question stands, never ahead of it.
  if (source_ == Source::behind || source_ == Source::any_key_behind || source_ == Source::none) {
    return behind_ != nullptr ? behind_->poll() : std::nullopt;
  }
  return std::nullopt;
}

Key AnswersKeyboard::wait() {
  note_question_text();
  if (next_key_ < keys_.size()) return character_key(static_cast<std::uint8_t>(keys_[next_key_++]));
  switch (source_) {
    case Source::file:
      // The keys are all typed and the dialogue still waits: it refused them.
      refuse(*answered_);
      answered_ = nullptr;
      return source_ == Source::behind ? from_behind() : fail();
    case Source::enter:
    case Source::any_key_behind:
    case Source::none:
    case Source::behind:
      return from_behind();
    case Source::missing:
    case Source::refused:
      break;
  }
  return fail();
}

Key AnswersKeyboard::from_behind() {
  if (behind_ == nullptr) {
    if (source_ != Source::enter && source_ != Source::none) return fail();
    throw KeyboardClosed("no keyboard for a wait the answers do not cover");
  }
  try {
    return behind_->wait();
  } catch (const KeyboardClosed& closed) {
    if (source_ != Source::behind) throw;
    // Behind ran out (a response file's end, a terminal hung up) at a question.
    source_ = Source::missing;
    (void)closed;
    return fail();
  }
}

Key AnswersKeyboard::fail() {
  if (failure_.empty()) {
    failure_ = "no answer for " + named(current_);
    log_.record("missing", {LogField{"name", std::string(question_name(current_)), LogText::host}});
    if (!text_.empty()) failure_ += " (" + text_ + ")";
  }
  throw KeyboardClosed(failure_);
}

void AnswersKeyboard::flush() {
  if (behind_ != nullptr) behind_->flush();
}

void AnswersKeyboard::answer_taken(Question q, std::string_view answer) {
  if (behind_ != nullptr) behind_->answer_taken(q, answer);
  const bool first = !was_taken(q);
  // A question taken twice without being asked again keeps its first answer.
  if (q == current_ && taken_since_asked_) return;
  taken_since_asked_ = q == current_ || taken_since_asked_;
  note_question_text();
  taken_.push_back(TakenAnswer{q, std::string(answer), q == current_ ? text_ : std::string(), first});
}

std::vector<FileAnswer> AnswersKeyboard::unused() const {
  std::vector<FileAnswer> out;
  for (const Slot& slot : slots_) {
    if (!slot.used) out.push_back(slot.answer);
  }
  return out;
}
