// The stage loop: runs one stage after the other and applies the error trap.

#include <array>
#include <cstddef>

#include "platform/ending_signal.h"
#include "runtime/line_editor.h"
#include "runtime/run_time_error.h"
#include "setup/run_setup.h"
#include "setup/stages.h"

namespace {

using StageFunction = Stage (*)(SetupState&, Runtime&);

struct StageRow {
  Stage stage;
  std::string_view name;   // the log's name of the stage
  std::string_view words;  // where the program is, as the user sees it: the stop's place without a file
  StageFunction run;
};

// Every stage and the operation that runs it, in the order of the enum.
constexpr std::array kStageTable{
    StageRow{Stage::ask_display_type, "ask_display_type", "at the colour monitor question", ask_display_type},
    StageRow{Stage::prepare_startup_screen, "prepare_startup_screen", "drawing the first screen",
             prepare_startup_screen},
    StageRow{Stage::load_master_configuration, "load_master_configuration",
             "reading the master copy's record", load_master_configuration},
    StageRow{Stage::show_not_found_screen, "show_not_found_screen", "at the not-found screen",
             show_not_found_screen},
    StageRow{Stage::ask_existing_copy, "ask_existing_copy", "at the existing copy question", ask_existing_copy},
    StageRow{Stage::ask_existing_drive, "ask_existing_drive", "at the installed copy's drive question",
             ask_existing_drive},
    StageRow{Stage::ask_existing_directory, "ask_existing_directory",
             "at the installed copy's directory question", ask_existing_directory},
    StageRow{Stage::read_installed_data, "read_installed_data", "reading the installed VORLA.DAT",
             read_installed_data},
    StageRow{Stage::read_installed_configuration, "read_installed_configuration",
             "reading the installed VEZOVODA.DAT", read_installed_configuration},
    StageRow{Stage::show_open_error_screen, "show_open_error_screen", "at the open-error screen",
             show_open_error_screen},
    StageRow{Stage::ask_new_drive, "ask_new_drive", "at the new drive question", ask_new_drive},
    StageRow{Stage::ask_new_directory, "ask_new_directory", "at the new directory question", ask_new_directory},
    StageRow{Stage::start_color_selection, "start_color_selection", "starting the colour selection",
             start_color_selection},
    StageRow{Stage::ask_foreground_color, "ask_foreground_color", "at the foreground colour question",
             ask_foreground_color},
    StageRow{Stage::ask_background_color, "ask_background_color", "at the background colour question",
             ask_background_color},
    StageRow{Stage::ask_border_color, "ask_border_color", "at the border colour question", ask_border_color},
    StageRow{Stage::ask_accent_color, "ask_accent_color", "at the accent colour question", ask_accent_color},
    StageRow{Stage::confirm_colors, "confirm_colors", "at the colour confirmation", confirm_colors},
    StageRow{Stage::transfer_and_complete, "transfer_and_complete", "during the transfer",
             transfer_and_complete},
    StageRow{Stage::end_program, "end_program", "closing the files", nullptr},
};

constexpr bool table_follows_enum() {
  for (std::size_t i = 0; i < kStageTable.size(); ++i) {
    if (static_cast<std::size_t>(kStageTable[i].stage) != i) return false;
  }
  return true;
}
static_assert(table_follows_enum(), "kStageTable must list the stages in enum order");

const StageRow& row_of(Stage stage) { return kStageTable[static_cast<std::size_t>(stage)]; }

// An ordinary end, by the stage that ended the program: a script must be
// able to tell a finished installation from one that never began or whose
// copies failed, though all of them end in the ordinary way.
DialogueEnd ordinary_end(Stage last, const SetupState& s) {
  DialogueEnd end;
  if (last == Stage::show_not_found_screen || last == Stage::show_open_error_screen) {
    end.status = kExitNotInstalled;
    end.ending = last == Stage::show_not_found_screen ? DialogueEnding::master_not_found
                                                      : DialogueEnding::open_error_quit;
  } else if (!s.failed_copies.empty()) {
    end.status = kExitCopyFailed;
    end.ending = DialogueEnding::copies_failed;
    end.failed_copies = s.failed_copies;
  }
  return end;
}

// The end of the untrapped-error stop, with its status.
DialogueEnd error_stop_end(const Runtime& rt, int status) {
  DialogueEnd end;
  end.status = status;
  end.ending = DialogueEnding::error_stop;
  end.error_number = rt.stopped_by.number;
  end.place = rt.stopped_by.place;
  return end;
}

}  // namespace

std::string_view stage_name(Stage stage) { return row_of(stage).name; }

namespace {

DialogueEnd run_stages(Runtime& rt) {
  SetupState s;
  Stage stage = Stage::ask_display_type;
  Stage last = stage;  // the stage that ran last
  try {
    clear_screen(rt.console);
    for (;;) {
      if (stage == Stage::end_program) {
        const int status = end_program(rt);
        return status == kExitNormal ? ordinary_end(last, s) : error_stop_end(rt, status);
      }
      try {
        last = stage;
        rt.log.record("stage", {LogField{"stage", std::string(stage_name(stage)), LogText::host}});
        stage = row_of(stage).run(s, rt);
      } catch (const RunTimeError& error) {
        // Where the raiser named no file, the stage's words say where it was.
        const std::string place = error.place.empty() ? std::string(row_of(stage).words) : error.place;
        if (!take_error(rt.trap, error.number)) {
          return error_stop_end(rt, untrapped_error_stop(rt, error.number, stage_name(stage), place));
        }
        log_error(rt, error.number, stage_name(stage), ErrorTaker::trap, place);
        stage = static_cast<Stage>(rt.trap.handler);
      }
    }
  } catch (const BreakRequested&) {
    rt.log.record("break", {LogField{"where", std::string(stage_name(last)), LogText::host}});
    DialogueEnd end;
    end.status = finish_break_stop(rt);
    end.ending = DialogueEnding::break_stop;
    end.place = Text(row_of(last).words);
    return end;
  } catch (const KeyboardClosed&) {
    close_all_files(rt.channels);
    throw;
  }
}

}  // namespace

DialogueEnd run_setup(Runtime& rt) {
  try {
    return run_stages(rt);
  } catch (const EndingSignal& signal) {
    // Asked to end from outside: whatever was being written is incomplete,
    // so it is dropped, not closed; the screen stays as it was last shown.
    discard_all_files(rt.channels);
    DialogueEnd end;
    end.status = kExitSignalBase + signal.number;
    end.ending = DialogueEnding::ending_signal;
    end.signal_number = signal.number;
    return end;
  }
}
