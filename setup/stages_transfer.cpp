// The transfer stage: the installed copy's record onto the master copy, the
// copies to the destination, the read-back, the reset record and the
// completion message.

#include <array>
#include <string_view>

#include "files/config_record.h"
#include "files/file_channel.h"
#include "screen/framed_screen.h"
#include "setup/copy_list.h"
#include "setup/dialogue.h"
#include "setup/stages.h"

namespace {

// The three lines of the completion message, each with its row.
struct MessageLine {
  int row;
  std::string_view text;
};
constexpr std::array kCompletionMessage{
    MessageLine{12, "   File transfer is now completed."},
    MessageLine{13, "    Go to the drive and directory "},
    MessageLine{14, "  that you assigned and enter VORLA"},
};

// Writes the installed copy's record to the master copy's VEZOVODA.DAT.
void write_installed_record(SetupState& s, Runtime& rt) {
  open_file(rt.channels, "a:vezovoda.dat", kFileChannel, ChannelMode::output);
  s.record.state_letter = "C";
  s.record.monitor_answer = color_monitor_flag(s);
  write_config_record(s.record, rt);
}

// Reads the copied record back from the destination, then writes the reset
// record to VEZOVODA.DAT of the current directory of the current drive.
void write_reset_record(SetupState& s, Runtime& rt) {
  s.target_path = s.install_path + "vezovoda.dat";
  open_file(rt.channels, s.target_path, kFileChannel, ChannelMode::input);
  read_config_record(s.record, rt);
  // No drive, no directory: started from drive A this is the master copy's file.
  open_file(rt.channels, "vezovoda.dat", kFileChannel, ChannelMode::output);
  s.record.state_letter = "N";
  s.record.monitor_answer = "N";
  s.record.fg_color = 7;
  s.record.bg_color = 0;
  s.record.border_color = 0;
  s.record.accent_color = 15;
  write_config_record(s.record, rt);
}

// Clears the screen and prints the three lines of the completion message.
void show_completion_message(Runtime& rt) {
  clear_screen(rt.console);
  for (const MessageLine& line : kCompletionMessage) {
    set_cursor(rt.console, line.row, 22);
    print_text(rt.console, line.text, LineEnd::yes);
  }
}

}  // namespace

Stage transfer_and_complete(SetupState& s, Runtime& rt) {
  draw_framed_screen(frame_colors(s), rt);
  set_colors(rt.console, s.record.fg_color, s.record.bg_color, s.record.border_color);
  s.record.reset_number = 0;
  // The frame shows only until this clear.
  clear_screen(rt.console);
  write_installed_record(s, rt);
  // Installing on drive A makes the master copy the installed copy: nothing
  // to copy and nothing to reset.
  if (s.target_drive != "A") {
    copy_application_files(s, rt);
    // Replaces the reports at once; nothing waits for a key.
    draw_framed_screen(frame_colors(s), rt);
    write_reset_record(s, rt);
  }
  show_completion_message(rt);
  return Stage::end_program;
}
