// The drive and directory of a new installation.

#include "runtime/line_editor.h"
#include "setup/dialogue.h"
#include "setup/stages.h"

// Takes the drive of a new installation as one key, A to D in either case.
Stage ask_new_drive(SetupState& s, Runtime& rt) {
  set_cursor(rt.console, kMessageRow, 11);
  print_text(rt.console, "Which drive is the new zandorimatic to be on (A,B,C,D)...?", LineEnd::yes);
  wait_for_key(rt, s.install_path, Question::new_drive);
  upcase_answer(s.install_path);
  // Whole strings are compared: an extended key (NUL, scan code) never matches.
  if (s.install_path == "C" || s.install_path == "D") {
    answer_taken(rt, Question::new_drive, s.install_path);
    s.target_drive = s.install_path;
    s.install_path += ":\\";
    return Stage::ask_new_directory;
  }
  if (s.install_path == "A" || s.install_path == "B") {
    answer_taken(rt, Question::new_drive, s.install_path);
    // Diskette drives get their root directory; no directory is asked.
    s.target_drive = s.install_path;
    s.install_path += ":\\";
    s.target_path = s.install_path;
    return Stage::start_color_selection;
  }
  beep(rt.console);
  clear_message_line(s, rt);
  set_cursor(rt.console, kMessageRow, 12);
  print_text(rt.console, "Improper drive designation... press any key to continue.", LineEnd::yes);
  wait_for_key(rt, s.pressed_key);
  clear_message_line(s, rt);
  return Stage::ask_new_drive;
}

// Takes the directory on drive C or D and settles target_path.
Stage ask_new_directory(SetupState& s, Runtime& rt) {
  clear_message_line(s, rt);
  set_cursor(rt.console, kMessageRow, 23);
  print_text(rt.console, "In which directory shall I put it?", LineEnd::yes);
  set_cursor(rt.console, kMessageRow + 1, 24);
  print_text(rt.console, " Press <ENTER> if root directory", LineEnd::yes);
  // Drops one key typed ahead, such as an Enter right after the drive letter,
  // so that it does not end the directory entry at once.
  (void)read_key(rt.console);
  set_cursor(rt.console, kMessageRow, 58);
  s.directory_entry = enter_answer(rt, Question::new_directory, "");
  answer_taken(rt, Question::new_directory, s.directory_entry);
  // Only columns 6-73 are blanked: a long entry's tail beyond stays visible.
  clear_message_line(s, rt);
  set_cursor(rt.console, kMessageRow + 1, 6);
  print_text(rt.console, s.blank_line, LineEnd::yes);
  // The typed text is used unchanged; nothing checks that it names a directory.
  if (!s.directory_entry.empty()) s.install_path += s.directory_entry + "\\";
  s.target_path = s.install_path;
  return Stage::start_color_selection;
}
