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
  std::string_view name;
  StageFunction run;
};

// Every stage and the operation that runs it, in the order of the enum.
constexpr std::array kStageTable{
    StageRow{Stage::ask_display_type, "ask_display_type", ask_display_type},
    StageRow{Stage::prepare_startup_screen, "prepare_startup_screen", prepare_startup_screen},
    StageRow{Stage::load_master_configuration, "load_master_configuration",
             load_master_configuration},
    StageRow{Stage::show_not_found_screen, "show_not_found_screen", show_not_found_screen},
    StageRow{Stage::ask_existing_copy, "ask_existing_copy", ask_existing_copy},
    StageRow{Stage::ask_existing_drive, "ask_existing_drive", ask_existing_drive},
    StageRow{Stage::ask_existing_directory, "ask_existing_directory", ask_existing_directory},
    StageRow{Stage::read_installed_data, "read_installed_data", read_installed_data},
    StageRow{Stage::read_installed_configuration, "read_installed_configuration",
             read_installed_configuration},
    StageRow{Stage::show_open_error_screen, "show_open_error_screen", show_open_error_screen},
    StageRow{Stage::ask_new_drive, "ask_new_drive", ask_new_drive},
    StageRow{Stage::ask_new_directory, "ask_new_directory", ask_new_directory},
    StageRow{Stage::start_color_selection, "start_color_selection", start_color_selection},
    StageRow{Stage::ask_foreground_color, "ask_foreground_color", ask_foreground_color},
    StageRow{Stage::ask_background_color, "ask_background_color", ask_background_color},
    StageRow{Stage::ask_border_color, "ask_border_color", ask_border_color},
    StageRow{Stage::ask_accent_color, "ask_accent_color", ask_accent_color},
    StageRow{Stage::confirm_colors, "confirm_colors", confirm_colors},
    StageRow{Stage::transfer_and_complete, "transfer_and_complete", transfer_and_complete},
    StageRow{Stage::end_program, "end_program", nullptr},
};

constexpr bool table_follows_enum() {
  for (std::size_t i = 0; i < kStageTable.size(); ++i) {
    if (static_cast<std::size_t>(kStageTable[i].stage) != i) return false;
  }
  return true;
}
static_assert(table_follows_enum(), "kStageTable must list the stages in enum order");

const StageRow& row_of(Stage stage) { return kStageTable[static_cast<std::size_t>(stage)]; }

// An ordinary end's exit status, by the stage that ended the program: a
// script must be able to tell a finished installation from one that never
// began or whose copies failed, though all of them end in the ordinary way.
int ordinary_end_status(Stage last, const SetupState& s) {
  if (last == Stage::show_not_found_screen || last == Stage::show_open_error_screen) {
    return kExitNotInstalled;
  }
  return s.failed_copies > 0 ? kExitCopyFailed : kExitNormal;
}

}  // namespace

std::string_view stage_name(Stage stage) { return row_of(stage).name; }

namespace {

int run_stages(Runtime& rt) {
  SetupState s;
  Stage stage = Stage::ask_display_type;
  Stage last = stage;  // the stage that ran last
  try {
    clear_screen(rt.console);
    for (;;) {
      if (stage == Stage::end_program) {
        const int status = end_program(rt);
        return status == kExitNormal ? ordinary_end_status(last, s) : status;
      }
      try {
        last = stage;
        rt.log.record("stage", {LogField{"stage", std::string(stage_name(stage)), LogText::host}});
        stage = row_of(stage).run(s, rt);
      } catch (const RunTimeError& error) {
        if (!take_error(rt.trap, error.number)) {
          return untrapped_error_stop(rt, error.number, stage_name(stage));
        }
        log_error(rt, error.number, stage_name(stage), ErrorTaker::trap);
        stage = static_cast<Stage>(rt.trap.handler);
      }
    }
  } catch (const BreakRequested&) {
    rt.log.record("break", {LogField{"where", std::string(stage_name(last)), LogText::host}});
    return finish_break_stop(rt);
  } catch (const KeyboardClosed&) {
    close_all_files(rt.channels);
    throw;
  }
}

}  // namespace

int run_setup(Runtime& rt) {
  try {
    return run_stages(rt);
  } catch (const EndingSignal& signal) {
    // Asked to end from outside: whatever was being written is incomplete,
    // so it is dropped, not closed; the screen stays as it was last shown.
    discard_all_files(rt.channels);
    return kExitSignalBase + signal.number;
  }
}
