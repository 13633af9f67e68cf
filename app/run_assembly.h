#pragma once
// One run of the program, put together from its parts in one place: the
// program (program_main) and the tests' in-process runs both come here, so
// both run the same wiring.
//
// What a run does, in order:
//  1. checks the options that name host files: every --drive folder, the
//     folders of --record and --screen-out;
//  2. opens the --log file (refused before anything is read or written) and
//     writes its start line;
//  3. catches the ending signals, makes the frontend (frontend.h);
//  4. puts the disks together from the host up (the host disk, the disk in
//     front, the live screen, the log's disk) and the keyboards from the
//     frontend's up (the keyboard in front, the --record recorder);
//  5. runs the dialogue; keys that run out end it with kExitKeysRanOut;
//  6. releases the frontend, writes --record and --screen-out, and the log's
//     end line with every complaint of the run.
//
// Plugging in:
//  - a new frontend (display, keyboard, bell, clock): a Frontend and a
//    FrontendChoice that makes it (frontend.h);
//  - a disk in front of the host disk (a test's failing disk, a slow disk, a
//    dry run's disk in memory): disk_in_front;
//  - a keyboard in front of the frontend's: keyboard_in_front (the answers
//    by name of --answers come in front of the frontend's on their own);
//  - --dry-run puts its disk (host/drives/dry_run_disk.h) right in front of
//    the host's and shows the plan (app/dry_run_plan.h) through show_plan.
// A run keeps nothing once it returns: two runs in one process know nothing
// of each other.

#include <functional>
#include <string>
#include <vector>

#include "app/frontend.h"
#include "app/host_options.h"
#include "platform/cell_grid.h"
#include "platform/dos_disk.h"
#include "platform/keyboard.h"
#include "runtime/console.h"

// Gets the disk below and returns the one the run uses in front of it; the
// caller owns that disk, and keeps it for the whole run.
using DiskInFront = std::function<DosDisk&(DosDisk& below)>;
// Gets the frontend's keyboard and returns the one the dialogue reads (and
// --record records); the caller owns it, for the whole run.
using KeyboardInFront = std::function<Keyboard&(Keyboard& below)>;
// Says one line to the user on standard error.
using Say = std::function<void(const std::string& line)>;

struct RunParts {
  HostOptions options;                 // the drives, the log, the end's files (--help and --version are the caller's)
  FrontendChoice frontend;             // the user's side
  DiskInFront disk_in_front;           // empty: none
  KeyboardInFront keyboard_in_front;   // empty: none
  Say say;                             // empty: "vezovoda: LINE" on standard error
  // Takes a dry run's plan; false when it could not. Empty: standard output.
  std::function<bool(const std::string& plan)> show_plan;
};

// What a run leaves.
struct RunEnd {
  int status = 0;                       // the exit status (runtime/exit_status.h)
  bool keys_ran_out = false;            // a key was awaited that the keyboard did not have
  std::vector<std::string> complaints;  // every line said on standard error, in order
  bool dialogue_ran = false;            // the dialogue began; screen and console are its end
  CellGrid screen;                      // the console's cells at the end (--screen-out's)
  ConsoleState console;                 // its colours, cursor and label line then
};

RunEnd run_assembled(const RunParts& parts);

// The run's default Say: "vezovoda: LINE" on standard error.
void say_on_stderr(const std::string& line);
