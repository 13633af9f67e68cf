#pragma once
// The stages of the dialogue, one per row of the stage table.

#include <cstdint>
#include <string_view>

enum class Stage : std::uint8_t {
  ask_display_type,
  prepare_startup_screen,  // apply_default_scheme, then prepare_startup_screen
  load_master_configuration,
  show_not_found_screen,
  ask_existing_copy,
  ask_existing_drive,
  ask_existing_directory,
  read_installed_data,
  read_installed_configuration,
  show_open_error_screen,
  ask_new_drive,
  ask_new_directory,
  start_color_selection,
  ask_foreground_color,
  ask_background_color,
  ask_border_color,
  ask_accent_color,
  confirm_colors,
  transfer_and_complete,
  end_program,
};

// The stage's operation name, for the location text of the error stop.
std::string_view stage_name(Stage stage);
