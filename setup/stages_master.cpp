// The master copy's configuration record on drive A, and the screen shown
// when it cannot be opened.

#include "files/config_record.h"
#include "files/file_channel.h"
#include "screen/framed_screen.h"
#include "setup/dialogue.h"
#include "setup/stages.h"

// Reads the master record from drive A and draws the first framed screen.
Stage load_master_configuration(SetupState& s, Runtime& rt) {
  // Only the open is guarded: any open failure (no diskette, no file) is the
  // not-found screen, while a record that cannot be read stops the program.
  arm_error_trap(rt.trap, static_cast<int>(Stage::show_not_found_screen));
  open_file(rt.channels, "a:vezovoda.dat", kFileChannel, ChannelMode::input);
  disarm_error_trap(rt.trap);
  read_config_record(s.record, rt);
  // The record's own colours are not shown: the first frame is in the scheme.
  s.record.fg_color = s.scheme_text_color;
  s.record.bg_color = s.scheme_background;
  s.record.border_color = s.scheme_background;
  draw_framed_screen(frame_colors(s), rt);
  // The flag read from the file is not trusted; the answer given at the start decides.
  s.record.monitor_answer = color_monitor_flag(s);
  return Stage::ask_existing_copy;
}

// Handler of the failed master open: the message, one key, the end.
Stage show_not_found_screen(SetupState& s, Runtime& rt) {
  clear_message_line(s, rt);
  set_cursor(rt.console, kMessageRow, 6);
  print_text(rt.console, "VEZOVODA.DAT file not found in drive ", LineEnd::no);
  print_text(rt.console, "A", LineEnd::no);
  print_text(rt.console, " - Press any key to continue.", LineEnd::yes);
  wait_for_key(rt, s.pressed_key);
  clear_message_line(s, rt);
  // Ends from inside the handler; the trap's handling is never finished.
  return Stage::end_program;
}
