// The whole program behind main: the host options, the platform, the dialogue
// and the exit status.

#include "app/program.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/disk_chain.h"
#include "app/host_options.h"
#include "app/recording_keyboard.h"
#include "app/screen_dump.h"
#include "host/signals/ending_signals.h"
#include "host/drives/host_disk.h"
#include "host/drives/host_folder.h"
#include "host/log/install_log.h"
#include "host/memory/memory_bell.h"
#include "host/memory/memory_display.h"
#include "host/keys/read_response_file.h"
#include "host/keys/response_file.h"
#include "host/keys/scripted_keyboard.h"
#include "host/signals/sleeping_clock.h"
#include "host/terminal/terminal_session.h"
#include "host/files/whole_file.h"
#include "runtime/exit_status.h"
#include "setup/run_setup.h"

namespace {

// The stops' pause: as asked on a terminal, short when nobody watches.
constexpr int kLongestPauseMs = 1000;
constexpr int kLongestUnattendedPauseMs = 10;

// Every line said on standard error, for the log's end line.
std::string g_complaints;

void complain(const std::string& message) {
  std::fprintf(stderr, "vezovoda: %s\n", message.c_str());
  if (!g_complaints.empty()) g_complaints += "; ";
  g_complaints += message;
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
  if (recorder != nullptr && !write_whole_file(options.record_file, write_response_file(recorder->keys()))) {
    complain("--record " + options.record_file + ": cannot write the file");
    ok = false;
  }
  if (!options.screen_out_file.empty()) {
    const ConsoleState& s = console.state;
    const std::string dump = screen_dump_text(console.grid, static_cast<std::uint8_t>(s.border), s.row, s.column);
    if (!write_whole_file(options.screen_out_file, dump)) {
      complain("--screen-out " + options.screen_out_file + ": cannot write the file");
      ok = false;
    }
  }
  return ok;
}

// The whole run; install_log is the --log file, or nullptr without one.
int run(const HostOptions& options, InstallLog* install_log, const DiskInFront& in_front) {
  EventLog& log = install_log != nullptr ? static_cast<EventLog&>(*install_log) : no_event_log();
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
    ResponseFileRead script = read_response_file(options.keys_file);
    if (script.signal != 0) return kExitSignalBase + script.signal;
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

  HostDisk host_disk(options.drives, options.current_drive);
  // The disks from the host up: a caller's own (a test build's slow disk),
  // the screen shown before each call, the log of each call.
  std::unique_ptr<DosDisk> front = in_front ? in_front(host_disk) : nullptr;
  DiskChain disks(host_disk, front ? *front : static_cast<DosDisk&>(host_disk), install_log);
  Runtime rt{Console{*display, *keyboard, *bell, {}, {}, {}}, ChannelTable{disks.disk()}, ErrorTrap{}, *clock, log};
  disks.show_before_calls(rt.console);
  int status = 0;
  std::string closed;
  try {
    status = run_setup(rt);
  } catch (const KeyboardClosed& e) {
    status = kExitKeysRanOut;
    closed = e.what();
  }
  session.reset();  // the terminal is the shell's again before anything more is said
  if (install_log != nullptr) install_log->release();
  if (!closed.empty()) complain("no more keys: " + closed);
  if (!write_outputs(options, rt.console, recorder.get()) && status == 0) status = kExitBadOptions;
  return status;
}

// The start line: the version and everything the options decided.
void log_start(EventLog& log, const HostOptions& options) {
  std::vector<LogField> fields{
      LogField{"version", VEZOVODA_VERSION, LogText::host},
      LogField{"cwd", working_folder(), LogText::host},
      LogField{"input", options.keys_file.empty() ? "terminal" : "keys", LogText::host},
  };
  const std::pair<const char*, const std::string*> files[] = {
      {"keys", &options.keys_file},
      {"record", &options.record_file},
      {"screen_out", &options.screen_out_file},
      {"log", &options.log_file},
  };
  for (const auto& [key, value] : files) {
    if (!value->empty()) fields.push_back(LogField{key, *value, LogText::host});
  }
  fields.push_back(LogField{"current_drive", std::string(1, options.current_drive), LogText::host});
  // Each drive as --drive gives it: DIR, DIR:ro, or nothing for no diskette.
  for (const DriveMount& d : options.drives) {
    const std::string value = d.no_diskette ? "" : d.folder + (d.read_only ? ":ro" : "");
    fields.push_back(LogField{std::string("drive_") + d.letter, value, LogText::host});
  }
  log.record("start", fields);
}

// The run with its install log, when --log asks for one: refused before
// anything is read or written when it cannot be opened; an end line on
// every return.
int run_logged(const HostOptions& options, const DiskInFront& in_front) {
  if (options.log_file.empty()) return run(options, nullptr, in_front);
  const std::string& path = options.log_file;
  // Opening the log empties it: it must not be the response file to read.
  if (!options.keys_file.empty() && same_host_file(path, options.keys_file)) {
    complain("--log " + path + ": that is the --keys file");
    return kExitBadOptions;
  }
  std::string error;
  std::unique_ptr<InstallLog> log = InstallLog::open(path, error);
  if (!log) {
    complain("--log " + path + ": cannot write the log (" + error + ")");
    return kExitBadOptions;
  }
  // Written at the end, either would replace the log.
  for (const std::string* other : {&options.record_file, &options.screen_out_file}) {
    if (!other->empty() && path != "-" && log->is_log_file(*other)) {
      complain("--log " + path + ": the same file as " +
               (other == &options.record_file ? "--record" : "--screen-out"));
      return kExitBadOptions;
    }
  }
  // Lines to the terminal would land in the middle of the dialogue's screen.
  if (options.keys_file.empty() && log->writes_to_dialogue_terminal()) log->hold();
  log_start(*log, options);
  int status = run(options, log.get(), in_front);
  std::vector<LogField> fields{number_field("status", status)};
  if (!g_complaints.empty()) fields.push_back(LogField{"message", g_complaints, LogText::host});
  log->record("end", fields);
  if (!log->all_written()) {
    complain("--log " + path + ": the log could not be written in full");
    if (status == 0) status = kExitBadOptions;
  }
  return status;
}

}  // namespace

int program_main(int argc, char* argv[], const DiskInFront& in_front) {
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
  // Written at the end: a wrong name would show only after the whole run.
  const std::pair<const char*, const std::string*> end_files[] = {
      {"--record", &parsed.options.record_file}, {"--screen-out", &parsed.options.screen_out_file}};
  for (const auto& [option, file] : end_files) {
    if (file->empty()) continue;
    if (const std::string problem = end_file_problem(*file); !problem.empty()) {
      complain(std::string(option) + " " + *file + ": " + problem);
      return kExitBadOptions;
    }
  }
  return run_logged(parsed.options, in_front);
}
