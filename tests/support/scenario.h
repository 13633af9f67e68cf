#pragma once
// The whole program in-process: scratch folders as drives, keys from a
// response-file text, and what the run leaves on the screen and the disks.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_assembly.h"
#include "files/config_record.h"
#include "platform/cell_grid.h"
#include "platform/display.h"
#include "platform/dos_disk.h"
#include "host/memory/memory_display.h"
#include "runtime/console.h"
#include "runtime/runtime.h"
#include "setup/setup_state.h"
#include "setup/stage.h"

namespace scenario {

enum class DriveKind { writable, read_only, no_diskette };

// What one run of the program left behind.
struct Outcome {
  int exit_status = -1;       // the program's exit status
  bool keys_ran_out = false;  // the program waited for a key the script did not hold
  std::vector<std::string> complaints;  // the lines the program said on standard error
  CellGrid screen;            // the console's cells at the end (or at the wait that found no key)
  std::uint8_t border = 0;    // border colour then in force
  int bells = 0;              // beeps during the run
  CursorView cursor;          // the cursor as the display last showed it
  ConsoleState console;       // colours, cursor position, label line at the end
  bool overlay_left = false;  // an overlay still stood over the cells at the end
  std::string plan;           // a dry run's plan, as standard output would have it
};

// A master copy's record: state "N", no colour flag, 7 on 0 with border 0,
// accent 15, nothing carried.
ConfigRecord master_record();

// The bytes of a configuration record file: nine lines, CR LF each.
std::string record_bytes(const ConfigRecord& fields);

// A set of drives, each a fresh host folder removed with the machine; the
// drive folders stand together in a root folder that holds nothing else.
class Machine {
 public:
  // Drive A is mounted, empty and current.
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Mounts letter on a fresh folder of its own (kept if already mounted).
  void mount(char letter, DriveKind kind = DriveKind::writable);
  void set_current_drive(char letter) { current_drive_ = letter; }
  // Later runs write an install log to file, as --log does.
  void log_to(std::filesystem::path file) { log_file_ = std::move(file); }
  // Later runs write their keys (--record) and final screen (--screen-out)
  // there; an empty path: none.
  void record_to(std::filesystem::path file) { record_file_ = std::move(file); }
  void screen_out_to(std::filesystem::path file) { screen_out_file_ = std::move(file); }
  // Later runs take answers by name from file (--answers) before the keys,
  // write the answers they took (--save-answers), run dry (--dry-run); an
  // empty path, false: not.
  void answers_from(std::filesystem::path file) { answers_file_ = std::move(file); }
  void save_answers_to(std::filesystem::path file) { save_answers_file_ = std::move(file); }
  void run_dry(bool dry) { dry_run_ = dry; }

  // path is relative to the drive's root, "/" between parts ("GAMES/VORLA.EXE").
  void put_file(char drive, const std::string& path, std::string_view bytes);
  void put_file(char drive, const std::string& path, std::string_view bytes,
                std::int64_t mtime_seconds);
  void make_folder(char drive, const std::string& path);
  std::optional<std::string> read_file(char drive, const std::string& path) const;
  std::optional<std::int64_t> file_mtime(char drive, const std::string& path) const;
  std::filesystem::path folder(char drive) const;
  bool mounted(char drive) const { return kinds_.count(drive) != 0; }
  std::filesystem::path root() const;

  // Runs the program from start to end with the keys of a response-file
  // text, put together as the program puts itself together.
  Outcome run(std::string_view keys);
  // The same with a disk of the caller's in front of the drives: in_front gets
  // the machine's disk and returns the one the program uses (a FaultyDisk over it).
  Outcome run(std::string_view keys, const DiskInFront& in_front);
  // The same with a frontend of the caller's (the line frontend's pieces);
  // the outcome's bells, cursor and overlay are not known then.
  Outcome run_with(Frontend& frontend, const DiskInFront& in_front = {});
  // During run: the display of the run, as a disk in front may look at it.
  const MemoryDisplay* running_display() const { return running_display_; }

 private:
  struct Folders;  // the scratch folders, one per mounted drive
  std::unique_ptr<Folders> folders_;
  std::map<char, DriveKind> kinds_;
  char current_drive_ = 'A';
  std::filesystem::path log_file_;  // empty: no log
  std::filesystem::path record_file_;
  std::filesystem::path screen_out_file_;
  std::filesystem::path answers_file_;
  std::filesystem::path save_answers_file_;
  bool dry_run_ = false;
  const MemoryDisplay* running_display_ = nullptr;
};

// A drive A holding a master copy: VEZOVODA.DAT with these fields (and the
// application's three other files, small placeholders).
void put_master_copy(Machine& machine, const ConfigRecord& fields = master_record());

// One stage at a time on the memory platform, with keys from a response-file
// text and a SetupState as the master configuration load leaves it: the
// scheme of display_type set, the framed screen drawn, monitor_answer "Y" or "N".
class StageBench {
 public:
  explicit StageBench(std::string_view keys, std::int16_t display_type = 1);
  ~StageBench();
  StageBench(const StageBench&) = delete;
  StageBench& operator=(const StageBench&) = delete;

  // Runs one stage; KeyboardClosed passes through when the keys run out.
  Stage run(Stage (*stage)(SetupState&, Runtime&));

  SetupState state;
  Runtime& rt();
  const CellGrid& screen();
  int bells() const;

 private:
  struct Platform;
  std::unique_ptr<Platform> platform_;
};

// The bytes of cells first_column..last_column of a row, as printed.
std::string cells_text(const CellGrid& grid, int row, int first_column, int last_column);

}  // namespace scenario
