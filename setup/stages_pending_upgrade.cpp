// Stages still to be written: each ends the program where it would begin.
// Delete each stub as its real stage lands.

#include "setup/stages.h"

Stage ask_existing_drive(SetupState&, Runtime&) { return Stage::end_program; }
Stage ask_existing_directory(SetupState&, Runtime&) { return Stage::end_program; }
Stage read_installed_data(SetupState&, Runtime&) { return Stage::end_program; }
Stage read_installed_configuration(SetupState&, Runtime&) { return Stage::end_program; }
Stage show_open_error_screen(SetupState&, Runtime&) { return Stage::end_program; }
Stage transfer_and_complete(SetupState&, Runtime&) { return Stage::end_program; }
