#pragma once
// Every value of the setup dialogue, in one record.

#include <cstdint>
#include <vector>

#include "files/config_record.h"
#include "files/data_file.h"
#include "runtime/text.h"

struct SetupState {
  ConfigRecord record;               // the configuration record's nine fields; monitor_answer
                                     // holds the typed display answer until the flag replaces it
  std::int16_t entry_value = 0;      // value of a colour entry
  std::int16_t display_type = 0;     // 1 colour monitor, 2 monochrome
  std::int16_t scheme_background = 0;   // background and border of the start-up screen
  std::int16_t frame_middle_color = 0;  // middle box of the framed screen
  std::int16_t frame_outer_color = 0;   // outer box of the framed screen
  std::int16_t scheme_text_color = 0;   // start-up text; the inner box
  std::int16_t frame_exit_color = 0;    // foreground the framed screen leaves in force
  Text blank_line;                   // 68 blanks: clears a row from column 6
  Text existing_answer;              // existing-copy answer after upcase_answer
  Text install_path;                 // the drive key, then "D:\" and "DIR\" being built
  Text pressed_key;                  // a key that ends a wait; the confirmation's answer
  Text directory_entry;              // directory typed at a directory question
  Text target_path;                  // the settled location; later a full file name
  Text file_label;                   // "vorla data" or "configuration"
  std::int16_t file_code = 0;        // 1 data file being opened, 2 configuration file
  DataFile data;                     // an installed VORLA.DAT as read; its header field
                                     // also takes the open-error screen's key
  Text target_drive;                 // "A"-"D" of a new installation; empty for an upgrade
  Text color_entry;                  // text typed at a colour prompt
  Text copy_source;                  // source name for CopyFile, NUL-terminated
  Text copy_dest;                    // destination name for CopyFile, NUL-terminated
  std::int16_t copy_result = 0;      // result of CopyFile
  std::vector<Text> failed_copies;   // the sources of copies reported as failed, complete DOS names;
                                     // the run then ends with kExitCopyFailed
};
