#pragma once
// The idioms every stage shares, and the scheme of the start-up screen.

#include "runtime/runtime.h"
#include "screen/frame_colors.h"
#include "setup/setup_state.h"

// Prompts and one-line messages stand on this row (message_row).
constexpr int kMessageRow = 12;

// Empties field, then reads keys until one is not ignored; no echo. The
// keyboard is told the question first (any_key: a wait that any key ends);
// the key is told to the install log as the answer taken.
void wait_for_key(Runtime& rt, Text& field, Question question = Question::any_key);
// enter_line with the prompt, the keyboard told the question first; the
// typed line is told to the install log.
Text enter_answer(Runtime& rt, Question question, std::string_view prompt);
// Tells the keyboard the answer the stage took to question (Keyboard::answer_taken).
void answer_taken(Runtime& rt, Question question, const Text& answer);
// A first code above 90 makes the field that code - 32, alone; else unchanged.
void upcase_answer(Text& field);
// blank_line at row 12, column 6, with a line end: columns 6-73 blank.
void clear_message_line(SetupState& s, Runtime& rt);
// The colour-monitor flag the answer at the start decides: "Y" or "N".
Text color_monitor_flag(const SetupState& s);
// The frame's and the panel's colours: the scheme's boxes and the colours chosen so far.
FrameColors frame_colors(const SetupState& s);
// The five scheme fields from display_type.
void apply_default_scheme(SetupState& s);
