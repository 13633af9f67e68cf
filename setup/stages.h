#pragma once
// One function per stage: each works on SetupState and names the next stage.

#include "runtime/runtime.h"
#include "setup/setup_state.h"
#include "setup/stage.h"

// Display type and start-up screen.
Stage ask_display_type(SetupState& s, Runtime& rt);
Stage prepare_startup_screen(SetupState& s, Runtime& rt);  // applies the scheme first
// Master configuration.
Stage load_master_configuration(SetupState& s, Runtime& rt);
Stage show_not_found_screen(SetupState& s, Runtime& rt);
// Existing installation.
Stage ask_existing_copy(SetupState& s, Runtime& rt);
Stage ask_existing_drive(SetupState& s, Runtime& rt);
Stage ask_existing_directory(SetupState& s, Runtime& rt);
Stage read_installed_data(SetupState& s, Runtime& rt);
Stage read_installed_configuration(SetupState& s, Runtime& rt);
Stage show_open_error_screen(SetupState& s, Runtime& rt);
// New location.
Stage ask_new_drive(SetupState& s, Runtime& rt);
Stage ask_new_directory(SetupState& s, Runtime& rt);
// Colour selection.
Stage start_color_selection(SetupState& s, Runtime& rt);
Stage ask_foreground_color(SetupState& s, Runtime& rt);
Stage ask_background_color(SetupState& s, Runtime& rt);
Stage ask_border_color(SetupState& s, Runtime& rt);
Stage ask_accent_color(SetupState& s, Runtime& rt);
Stage confirm_colors(SetupState& s, Runtime& rt);
// Transfer.
Stage transfer_and_complete(SetupState& s, Runtime& rt);
