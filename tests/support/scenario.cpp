// The scenario harness: drives on scratch folders and one in-process run.

#include "support/scenario.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/frontend.h"
#include "host/keys/response_file.h"
#include "host/keys/response_steps.h"
#include "host/keys/scripted_keyboard.h"
#include "host/memory/memory_bell.h"
#include "host/memory/memory_clock.h"
#include "runtime/runtime.h"
#include "screen/framed_screen.h"
#include "setup/dialogue.h"
#include "setup/stages.h"
#include "support/scratch_folder.h"
#include "support/test_runtime.h"

namespace scenario {
namespace {

// Queues the keys of a response-file text; a malformed text is the test's own
// fault and stops it at once.
void feed_or_throw(test_support::TestRuntime& platform, std::string_view keys) {
  // The keys are queued only when the whole text has parsed. The exception leaves the constructor
  // of StageBench, so no bench exists with half a script.
  ResponseFile parsed = parse_response_file(keys);
  if (parsed.error) throw std::invalid_argument("bad response file: " + describe(*parsed.error));
  platform.keyboard.feed(std::move(parsed.keys));
}

}  // namespace

// The values are matched to the fields of ConfigRecord by position, so a field added or moved
// there changes what these numbers mean. Written by record_bytes they give the lines N, N, 0, 0,
// 7, 0, 0, 15 and an empty one.
ConfigRecord master_record() { return ConfigRecord{"N", "N", 0, 0, 7, 0, 0, 15, ""}; }

// Written out here, not by the program's writer, so that a fault of that
// writer cannot hide in the expected bytes.
std::string record_bytes(const ConfigRecord& f) {
  // Two letters, six numbers and the carried text make nine lines, and their order here is the
  // layout the tests expect. An empty text still gets its CR LF, so the master record comes to 27
  // bytes, the last two being that empty ninth line.
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\r\n"; };
  line(f.state_letter);
  line(f.monitor_answer);
  for (std::int16_t n : {f.reset_number, f.carried_number, f.fg_color, f.bg_color,
                         f.border_color, f.accent_color}) {
    line(std::to_string(n));
  }
  line(f.carried_text);
  return out;
}

// Members are destroyed in reverse order, so root has to stay declared first: the drive folders go
// while their parent still exists. The map is sorted by letter, which is also the order in which
// run_with lists the drives.
struct Machine::Folders {
  files_test::ScratchFolder root;  // holds the drive folders; removed after them
  std::map<char, std::unique_ptr<files_test::ScratchFolder>> folders;
};

Machine::Machine() : folders_(std::make_unique<Folders>()) { mount('A'); }

// Defined here and not in the header because the unique_ptr needs the complete Folders to delete
// it.
Machine::~Machine() = default;

// Looking up a new letter inserts a null pointer, which is how a first mount is told from a later
// one. Mounting again keeps the folder and its files but replaces the kind, so a test can fill a
// drive and then mount it as read_only.
void Machine::mount(char letter, DriveKind kind) {
  auto& folder = folders_->folders[letter];
  if (!folder) folder = std::make_unique<files_test::ScratchFolder>(folders_->root.path());
  kinds_[letter] = kind;
}

std::filesystem::path Machine::root() const { return folders_->root.path(); }

// Throws for a letter never mounted instead of making a folder, so a mistyped drive in a test
// shows at once. make_folder, read_file and file_mtime go through here and share that rule;
// put_file mounts the drive itself.
std::filesystem::path Machine::folder(char drive) const {
  const auto it = folders_->folders.find(drive);
  if (it == folders_->folders.end()) throw std::logic_error("drive not mounted");
  return it->second->path();
}

void Machine::put_file(char drive, const std::string& path, std::string_view bytes) {
  // The kind is passed on because mount's default would turn a read_only or no_diskette drive back
  // into a writable one. The bytes go straight to the host folder, so such drives can be filled as
  // well.
  mount(drive, kinds_.count(drive) ? kinds_[drive] : DriveKind::writable);
  folders_->folders[drive]->put(path, bytes);
}

void Machine::put_file(char drive, const std::string& path, std::string_view bytes,
                       std::int64_t mtime_seconds) {
  put_file(drive, path, bytes);
  // The time is set after the bytes, since writing the file would change it again. The seconds
  // count from the Unix epoch, while the file clock may have another one, hence the conversion;
  // file_mtime converts back the same way.
  const auto when = std::filesystem::file_time_type::clock::from_sys(
      std::chrono::sys_seconds(std::chrono::seconds(mtime_seconds)));
  std::filesystem::last_write_time(folder(drive) / path, when);
}

void Machine::make_folder(char drive, const std::string& path) {
  std::filesystem::create_directories(folder(drive) / path);
}

std::optional<std::string> Machine::read_file(char drive, const std::string& path) const {
  // Binary mode keeps CR LF as it is on the disk. A file that cannot be opened gives nullopt and
  // an empty one gives an empty string, so a test can tell the two apart.
  std::ifstream in(folder(drive) / path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::int64_t> Machine::file_mtime(char drive, const std::string& path) const {
  // With the error code a missing file gives nullopt instead of an exception. Fractions of a
  // second are dropped from the result.
  std::error_code error;
  const auto when = std::filesystem::last_write_time(folder(drive) / path, error);
  if (error) return std::nullopt;
  const auto system = std::filesystem::file_time_type::clock::to_sys(when);
  return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

Outcome Machine::run(std::string_view keys) { return run(keys, {}); }

Outcome Machine::run(std::string_view keys, const DiskInFront& in_front) {
  // Played as the program plays a file, from the text a piece at a time;
  // small pieces, so that every run also plays keys cut across pieces.
  constexpr std::size_t kPiece = 5;
  ResponseTextSteps steps = response_text_steps(std::string(keys), kPiece);
  // A text refused here stops the test before the display, the keyboard or any drive takes part.
  if (steps.error) throw std::invalid_argument("bad response file: " + describe(*steps.error));
  // The test's frontend: a screen in memory, the keys, a bell that counts
  // and a clock that never sleeps.
  MemoryDisplay display;
  ScriptedKeyboard keyboard;
  MemoryBell bell;
  MemoryClock clock;
  keyboard.feed(std::move(steps.steps));
  FrontendOf frontend(display, keyboard, bell, clock);
  // Set before the run starts, so that a disk in front can look at the screen in the middle of a
  // file operation.
  running_display_ = &display;
  Outcome outcome = run_with(frontend, in_front);
  running_display_ = nullptr;
  // These three come from the pieces made above, which run_with sees only through the Frontend
  // interface and so cannot fill in.
  outcome.bells = bell.rings;
  outcome.cursor = display.cursor;
  outcome.overlay_left = display.overlay.has_value();
  return outcome;
}

Outcome Machine::run_with(Frontend& frontend, const DiskInFront& in_front) {
  RunParts parts;
  for (const auto& [letter, folder] : folders_->folders) {
    // mount writes the folder and the kind together, so each letter found here has its kind. A
    // writable drive gets false for both flags, and the other two kinds set one flag each.
    const DriveKind kind = kinds_[letter];
    parts.options.drives.push_back(DriveMount{letter, folder->str(), kind == DriveKind::read_only,
                                              kind == DriveKind::no_diskette});
  }
  parts.options.current_drive = current_drive_;
  parts.options.log_file = log_file_.string();
  parts.options.record_file = record_file_.string();
  parts.options.screen_out_file = screen_out_file_.string();
  parts.options.answers_file = answers_file_.string();
  parts.options.save_answers_file = save_answers_file_.string();
  parts.options.dry_run = dry_run_;
  // The caller's frontend, lent to the run: released by the run, owned by the caller.
  struct Lent final : Frontend {
    // The run takes a unique_ptr and deletes what it holds. This wrapper is what gets deleted, and
    // the frontend behind it, often a local of run, lives on for the caller to read.
    explicit Lent(Frontend& f) : of(f) {}
    Display& display() override { return of.display(); }
    Keyboard& keyboard() override { return of.keyboard(); }
    Bell& bell() override { return of.bell(); }
    Clock& clock() override { return of.clock(); }
    void release() override { of.release(); }
    Frontend& of;
  };
  // The factory captures frontend by reference and makes a new wrapper at each call. It leaves the
  // string it is given untouched.
  parts.frontend = {"test", false, [&](std::string&) -> std::unique_ptr<Frontend> {
                      return std::make_unique<Lent>(frontend);
                    }};
  parts.disk_in_front = in_front;
  Outcome outcome;
  // Both callbacks write into outcome by reference, so it must exist before run_assembled is
  // called and stay in place until that returns.
  parts.say = [&outcome](const std::string& line) { outcome.complaints.push_back(line); };
  parts.show_plan = [&outcome](const std::string& plan) {
    outcome.plan = plan;
    return true;
  };
  const RunEnd end = run_assembled(parts);

  outcome.exit_status = end.status;
  outcome.keys_ran_out = end.keys_ran_out;
  outcome.screen = end.screen;
  outcome.border = static_cast<std::uint8_t>(end.console.border);
  outcome.console = end.console;
  return outcome;
}

void put_master_copy(Machine& machine, const ConfigRecord& fields) {
  // Each file has a time of its own, 100 seconds apart, so a copy that took its time from the
  // wrong file can be told by file_mtime.
  machine.put_file('A', "VEZOVODA.DAT", record_bytes(fields), 1'000'000'000);
  machine.put_file('A', "VORLA.EXE", "MZ vorla program", 1'000'000'100);
  machine.put_file('A', "PURNO.DAT", "purno data\r\n", 1'000'000'200);
  machine.put_file('A', "VORLA.DAT", "HEADER\r\n1,2,3,4,5,6\r\n", 1'000'000'300);
}

std::string cells_text(const CellGrid& grid, int row, int first_column, int last_column) {
  std::string out;
  // Both ends are included and columns count from 1: columns 3 to 5 give three characters. A last
  // column before the first gives an empty string.
  for (int c = first_column; c <= last_column; ++c) {
    out += static_cast<char>(grid.at(row, c).code);
  }
  return out;
}

}  // namespace scenario

namespace scenario {

// Keeps TestRuntime, and the test framework header it brings in, out of scenario.h. The keys are
// queued in the constructor body, when the keyboard inside runtime already exists.
struct StageBench::Platform {
  explicit Platform(std::string_view keys) { feed_or_throw(runtime, keys); }
  test_support::TestRuntime runtime;
};

StageBench::StageBench(std::string_view keys, std::int16_t display_type)
    : platform_(std::make_unique<Platform>(keys)) {
  // The steps below depend on their order: the display type is in the state before the startup
  // screen is prepared, the scheme colours are read after that, and the frame is drawn when the
  // record has its colours.
  state.display_type = display_type;
  (void)prepare_startup_screen(state, rt());
  // As the master configuration load leaves it, with the master record's
  // accent 15.
  state.record.fg_color = state.scheme_text_color;
  state.record.bg_color = state.scheme_background;
  state.record.border_color = state.scheme_background;
  state.record.accent_color = 15;
  draw_framed_screen(frame_colors(state), rt());
  // Text(1, c) is a text of one character: display type 1 gives "Y", any other number "N".
  state.record.monitor_answer = Text(1, display_type == 1 ? 'Y' : 'N');
}

StageBench::~StageBench() = default;

// The state, the screen and the keys not yet used stay from one call to the next, so a test can
// run several stages in a row or change state between them.
Stage StageBench::run(Stage (*stage)(SetupState&, Runtime&)) { return stage(state, rt()); }

Runtime& StageBench::rt() { return platform_->runtime.rt; }

// A reference to the live grid, not a copy: a stage run later changes what it shows.
const CellGrid& StageBench::screen() { return platform_->runtime.rt.console.grid; }

int StageBench::bells() const { return platform_->runtime.bell.rings; }

}  // namespace scenario
