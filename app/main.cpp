// Entry point: the host options, the platform, and the dialogue.

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "app/host_options.h"
#include "app/recording_keyboard.h"
#include "app/screen_dump.h"
#include "platform/host_disk.h"
#include "platform/host_folder.h"
#include "platform/memory_bell.h"
#include "platform/memory_display.h"
#include "platform/read_response_file.h"
#include "platform/response_file.h"
#include "platform/scripted_keyboard.h"
#include "platform/sleeping_clock.h"
#include "platform/terminal/terminal_session.h"
#include "runtime/exit_status.h"
#include "setup/run_setup.h"

namespace {

// The stops' pause: as asked on a terminal, short when nobody watches.
constexpr int kLongestPauseMs = 1000;
constexpr int kLongestUnattendedPauseMs = 10;

void complain(const std::string& message) { std::fprintf(stderr, "vezovoda: %s\n", message.c_str()); }

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

// The platform of an unattended run: the response file's keys, a screen in memory.
struct MemoryPlatform {
  MemoryDisplay display;
  ScriptedKeyboard keyboard;
  MemoryBell bell;
  SleepingClock clock{kLongestUnattendedPauseMs};
};

// Writes what --record and --screen-out ask for; false (after saying why) if a file failed.
bool write_outputs(const HostOptions& options, const Console& console, const RecordingKeyboard* recorder) {
  bool ok = true;
  if (recorder != nullptr && !write_file(options.record_file, write_response_file(recorder->keys()))) {
    complain("--record " + options.record_file + ": cannot write the file");
    ok = false;
  }
  if (!options.screen_out_file.empty()) {
    const ConsoleState& s = console.state;
    const std::string dump = screen_dump_text(console.grid, static_cast<std::uint8_t>(s.border), s.row, s.column);
    if (!write_file(options.screen_out_file, dump)) {
      complain("--screen-out " + options.screen_out_file + ": cannot write the file");
      ok = false;
    }
  }
  return ok;
}

int run(const HostOptions& options) {
  MemoryPlatform memory;
  std::unique_ptr<TerminalSession> session;
  SleepingClock terminal_clock(kLongestPauseMs);
  Display* display = &memory.display;
  Keyboard* keyboard = &memory.keyboard;
  Bell* bell = &memory.bell;
  Clock* clock = &memory.clock;

  if (!options.keys_file.empty()) {
    ResponseFileRead script = read_response_file(options.keys_file);
    if (!script.error.empty()) {
      complain("--keys " + options.keys_file + ": " + script.error);
      return kExitBadOptions;
    }
    memory.keyboard.feed(std::move(script.keys));
  } else {
    std::string error;
    session = TerminalSession::start(error);
    if (!session) {
      complain(error);
      return kExitBadOptions;
    }
    display = &session->display();
    keyboard = &session->keyboard();
    bell = &session->bell();
    clock = &terminal_clock;
  }
  std::unique_ptr<RecordingKeyboard> recorder;
  if (!options.record_file.empty()) {
    recorder = std::make_unique<RecordingKeyboard>(*keyboard);
    keyboard = recorder.get();
  }

  HostDisk disk(options.drives, options.current_drive);
  Runtime rt{Console{*display, *keyboard, *bell, {}, {}}, ChannelTable{disk}, ErrorTrap{}, *clock};
  int status = 0;
  std::string closed;
  try {
    status = run_setup(rt);
  } catch (const KeyboardClosed& e) {
    status = kExitKeysRanOut;
    closed = e.what();
  }
  session.reset();  // the terminal is the shell's again before anything more is said
  if (!closed.empty()) complain("no more keys: " + closed);
  if (!write_outputs(options, rt.console, recorder.get()) && status == 0) status = kExitBadOptions;
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  const ParsedOptions parsed = parse_host_options(argc, argv);
  if (!parsed.error.empty()) {
    complain(parsed.error);
    return kExitBadOptions;
  }
  if (parsed.options.help) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::fputs(version_text().c_str(), stdout);
    return 0;
  }
  // A mistyped folder would only show later as a drive without files.
  for (const DriveMount& d : parsed.options.drives) {
    if (!d.no_diskette && !is_host_folder(d.folder)) {
      complain(missing_folder_error(d));
      return kExitBadOptions;
    }
  }
  return run(parsed.options);
}
