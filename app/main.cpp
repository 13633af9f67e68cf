// Entry point: the host options, the platform, and the dialogue.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/host_options.h"
#include "app/recording_keyboard.h"
#include "app/screen_dump.h"
#include "platform/ending_signals.h"
#include "platform/host_disk.h"
#include "platform/host_folder.h"
#include "platform/memory_bell.h"
#include "platform/memory_display.h"
#include "platform/response_file.h"
#include "platform/scripted_keyboard.h"
#include "platform/sleeping_clock.h"
#include "platform/terminal/terminal_session.h"
#include "runtime/live_disk.h"
#include "setup/run_setup.h"
#ifdef VEZOVODA_SLOW_DISK
#include "e2e/slow_disk.h"  // a test build's disk whose every call takes a set time
#endif

namespace {

constexpr int kExitBadOptions = 2;
constexpr int kExitKeysRanOut = 3;
// The stops' pause: as asked on a terminal, short when nobody watches.
constexpr int kLongestPauseMs = 1000;
constexpr int kLongestUnattendedPauseMs = 10;

void complain(const std::string& message) { std::fprintf(stderr, "vezovoda: %s\n", message.c_str()); }

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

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
  if (recorder != nullptr && !write_file(options.record_file, write_response_file(recorder->bursts()))) {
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
  // Before the terminal is taken: from here on an ending signal ends the run
  // through its ordinary end.
  EndingSignalScope ending_signals;
  MemoryPlatform memory;
  std::unique_ptr<TerminalSession> session;
  SleepingClock terminal_clock(kLongestPauseMs);
  Display* display = &memory.display;
  Keyboard* keyboard = &memory.keyboard;
  Bell* bell = &memory.bell;
  Clock* clock = &memory.clock;

  if (!options.keys_file.empty()) {
    std::optional<std::string> text = read_file(options.keys_file);
    if (!text) {
      complain("--keys " + options.keys_file + ": cannot read the file");
      return kExitBadOptions;
    }
    ResponseFile script = parse_response_file(*text);
    if (script.error) {
      complain("--keys " + options.keys_file + ": " + describe(*script.error));
      return kExitBadOptions;
    }
    memory.keyboard.feed(script.bursts);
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

  HostDisk host_disk(options.drives, options.current_drive);
#ifdef VEZOVODA_SLOW_DISK
  SlowDisk slow_disk(host_disk);
  LiveDisk disk(slow_disk);
#else
  LiveDisk disk(host_disk);
#endif
  Runtime rt{Console{*display, *keyboard, *bell, {}, {}, {}}, ChannelTable{disk}, ErrorTrap{}, *clock};
  disk.show_before_calls(rt.console);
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
      complain(std::string("--drive ") + d.letter + "=" + d.folder + ": no such folder");
      return kExitBadOptions;
    }
  }
  return run(parsed.options);
}
