// Stages still to be written: each ends the program where it would begin.
// Delete each stub as its real stage lands.

#include "screen/color_panel.h"
#include "screen/framed_screen.h"
#include "setup/dialogue.h"
#include "setup/stages.h"

// Stands in for the setup stages and their dialogue and screen helpers, so that callers link and
// run. A stage tells its caller what comes next by the Stage it returns, and these leave their
// SetupState and Runtime untouched before doing so. The helpers at the end have nothing to return
// and simply do nothing.
Stage ask_display_type(SetupState&, Runtime&) { return Stage::end_program; }
Stage prepare_startup_screen(SetupState&, Runtime&) { return Stage::end_program; }
Stage load_master_configuration(SetupState&, Runtime&) { return Stage::end_program; }
Stage show_not_found_screen(SetupState&, Runtime&) { return Stage::end_program; }
Stage ask_existing_copy(SetupState&, Runtime&) { return Stage::end_program; }
Stage ask_new_drive(SetupState&, Runtime&) { return Stage::end_program; }
Stage ask_new_directory(SetupState&, Runtime&) { return Stage::end_program; }
Stage start_color_selection(SetupState&, Runtime&) { return Stage::end_program; }
Stage ask_foreground_color(SetupState&, Runtime&) { return Stage::end_program; }
Stage ask_background_color(SetupState&, Runtime&) { return Stage::end_program; }
Stage ask_border_color(SetupState&, Runtime&) { return Stage::end_program; }
Stage ask_accent_color(SetupState&, Runtime&) { return Stage::end_program; }
Stage confirm_colors(SetupState&, Runtime&) { return Stage::end_program; }

// Returns at once and leaves the Text as the caller passed it, so nothing blocks here.
void wait_for_key(Runtime&, Text&) {}
// The answer stays in the case it was typed in.
void upcase_answer(Text&) {}
void clear_message_line(SetupState&, Runtime&) {}
void apply_default_scheme(SetupState&) {}
void draw_framed_screen(const SetupState&, Runtime&) {}
void draw_color_panel(const SetupState&, Runtime&) {}
