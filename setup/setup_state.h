#pragma once
// Every value of the setup dialogue, in one record.

#include <array>
#include <cstdint>

#include "runtime/text.h"

// Records 1-104 of an installed VORLA.DAT, positions 1-6; index 0 unused.
using DataTable = std::array<std::array<std::int16_t, 7>, 105>;

struct SetupState {
  Text monitor_answer;               // typed display answer, then the colour-monitor flag "Y"/"N"
  std::int16_t entry_value = 0;      // value of a colour entry
  std::int16_t display_type = 0;     // 1 colour monitor, 2 monochrome
  std::int16_t scheme_background = 0;   // background and border of the start-up screen
  std::int16_t frame_middle_color = 0;  // middle box of the framed screen
  std::int16_t frame_outer_color = 0;   // outer box of the framed screen
  std::int16_t scheme_text_color = 0;   // start-up text; the inner box
  std::int16_t frame_exit_color = 0;    // foreground the framed screen leaves in force
  std::int16_t fg_color = 0;         // 0-15, record field 5
  std::int16_t bg_color = 0;         // 0-7, record field 6
  std::int16_t border_color = 0;     // 0-7, record field 7
  std::int16_t accent_color = 0;     // 0-15, record field 8
  Text blank_line;                   // 68 blanks: clears a row from column 6
  Text existing_answer;              // existing-copy answer after upcase_answer
  Text install_path;                 // the drive key, then "D:\" and "DIR\" being built
  Text pressed_key;                  // a key that ends a wait; the confirmation's answer
  Text directory_entry;              // directory typed at a directory question
  Text target_path;                  // the settled location; later a full file name
  Text file_label;                   // "vorla data" or "configuration"
  std::int16_t file_code = 0;        // 1 data file being opened, 2 configuration file
  Text data_header;                  // first field of VORLA.DAT; the open-error screen's key
  std::int16_t data_loaded = 0;      // 1 once an installed VORLA.DAT's header was read
  Text target_drive;                 // "A"-"D" of a new installation; empty for an upgrade
  Text color_entry;                  // text typed at a colour prompt
  std::int16_t reset_number = 0;     // record field 3
  Text state_letter;                 // record field 1
  Text copy_source;                  // source name for CopyFile, NUL-terminated
  Text copy_dest;                    // destination name for CopyFile, NUL-terminated
  std::int16_t carried_number = 0;   // record field 4, passed on unchanged
  Text carried_text;                 // record field 9, passed on unchanged
  std::int16_t copy_result = 0;      // result of CopyFile
  DataTable data_table{};            // filled from an installed VORLA.DAT
  std::int16_t failed_copies = 0;    // copies reported as failed; the run then ends with kExitCopyFailed
};
