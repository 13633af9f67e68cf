// The stages that find an installed copy and read it for an upgrade in place:
// the existing drive and directory questions, the two guarded reads of the
// installed files, and the open-error screen that handles their failed opens.

#include <string_view>

#include "files/config_record.h"
#include "files/file_channel.h"
#include "files/data_file.h"
#include "runtime/line_editor.h"
#include "screen/framed_screen.h"
#include "setup/dialogue.h"
#include "setup/stages.h"

namespace {

// Opens an installed file on channel 1 with only the open guarded: a failed
// open goes to the open-error screen, which reads the label and the code.
void open_installed_file(SetupState& s, Runtime& rt, std::string_view name, std::string_view label,
                         std::int16_t code) {
  arm_error_trap(rt.trap, static_cast<int>(Stage::show_open_error_screen));
  s.file_label = Text(label);
  s.file_code = code;
  open_file(rt.channels, s.install_path + Text(name), kFileChannel, ChannelMode::input);
  disarm_error_trap(rt.trap);
}

}  // namespace

Stage ask_existing_drive(SetupState& s, Runtime& rt) {
  set_cursor(rt.console, 12, 9);
  print_text(rt.console, "Which drive is the existing copy of zandorimatic on (B,C,D)...?",
             LineEnd::yes);
  wait_for_key(rt, s.install_path, Question::existing_drive);
  upcase_answer(s.install_path);
  clear_message_line(s, rt);
  // Whole strings are compared: an extended key (NUL, scan code) never matches.
  if (s.install_path == "C" || s.install_path == "D") {
    answer_taken(rt, Question::existing_drive, s.install_path);
    s.install_path += ":\\";
    return Stage::ask_existing_directory;
  }
  if (s.install_path == "B") {
    answer_taken(rt, Question::existing_drive, s.install_path);
    // A diskette drive: the installed files are looked for in its root only.
    s.install_path += ":\\";
    s.target_path = s.install_path;
    return Stage::read_installed_data;
  }
  beep(rt.console);
  clear_message_line(s, rt);
  set_cursor(rt.console, 12, 12);
  print_text(rt.console, "Improper drive designation... press any key to continue.", LineEnd::yes);
  wait_for_key(rt, s.pressed_key);
  // Row 12 is not blanked: the question, columns 9-71, covers the message.
  return Stage::ask_existing_drive;
}

Stage ask_existing_directory(SetupState& s, Runtime& rt) {
  clear_message_line(s, rt);
  set_cursor(rt.console, 12, 23);
  print_text(rt.console, "In which directory will I find it?", LineEnd::yes);
  set_cursor(rt.console, 13, 24);
  print_text(rt.console, " Press <ENTER> if root directory", LineEnd::yes);
  // Drops one key typed ahead, such as the Enter after the drive letter.
  (void)read_key(rt.console);
  set_cursor(rt.console, 12, 58);
  s.directory_entry = enter_answer(rt, Question::existing_directory, "");
  answer_taken(rt, Question::existing_directory, s.directory_entry);
  clear_message_line(s, rt);
  set_cursor(rt.console, 13, 6);
  print_text(rt.console, s.blank_line, LineEnd::yes);
  // Stays on row 12 while both files are read.
  set_cursor(rt.console, 12, 21);
  print_text(rt.console, "Please wait - Reading current VORLA.DAT file.", LineEnd::yes);
  // The typed text is used unchanged; the name rules judge it at the open.
  if (!s.directory_entry.empty()) s.install_path += s.directory_entry + "\\";
  s.target_path = s.install_path;
  return Stage::read_installed_data;
}

Stage read_installed_data(SetupState& s, Runtime& rt) {
  // A file that opens but cannot be read stops the program.
  open_installed_file(s, rt, "vorla.dat", "vorla data", 1);
  read_data_file(s.data, rt);
  return Stage::read_installed_configuration;
}

Stage read_installed_configuration(SetupState& s, Runtime& rt) {
  // Closes the data file; after a retry from the open-error screen nothing is open.
  close_file(rt.channels, kFileChannel);
  open_installed_file(s, rt, "vezovoda.dat", "configuration", 2);
  read_config_record(s.record, rt);
  // The installed flag is not trusted: the answer given at the start decides.
  s.record.monitor_answer = color_monitor_flag(s);
  return Stage::start_color_selection;
}

Stage show_open_error_screen(SetupState& s, Runtime& rt) {
  clear_screen(rt.console);
  // The failed open is handled; nothing on the rest of this screen is trapped.
  resume_at(rt.trap);
  disarm_error_trap(rt.trap);
  set_cursor(rt.console, 13, 10);
  print_text(rt.console, "   Error in opening ", LineEnd::no);
  print_text(rt.console, s.file_label, LineEnd::no);
  print_text(rt.console, " file on drive specified", LineEnd::yes);
  set_cursor(rt.console, 14, 10);
  print_text(rt.console, "         Press return to try again or Q to quit", LineEnd::yes);
  wait_for_key(rt, s.data.header, Question::open_error);
  s.data.header = to_upper(s.data.header);
  answer_taken(rt, Question::open_error, s.data.header == "Q" ? Text("Q") : Text());
  // Q ends with this screen left standing.
  if (s.data.header == "Q") return Stage::end_program;
  clear_screen(rt.console);
  draw_framed_screen(frame_colors(s), rt);
  // A failed data file sends the user back to the first question (a new
  // installation is still possible); a failed configuration file is retried.
  return s.file_code == 1 ? Stage::ask_existing_copy : Stage::read_installed_configuration;
}
