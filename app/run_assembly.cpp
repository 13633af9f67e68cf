// One run put together from its parts.

#include "app/run_assembly.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "app/disk_chain.h"
#include "app/end_words.h"
#include "app/dry_run_plan.h"
#include "app/recording_keyboard.h"
#include "app/screen_dump.h"
#include "host/drives/host_disk.h"
#include "host/drives/host_folder.h"
#include "host/answers/answers_keyboard.h"
#include "host/answers/read_answers_file.h"
#include "host/answers/saved_answers.h"
#include "host/files/inside_folder.h"
#include "host/files/whole_file.h"
#include "host/files/write_all.h"
#include "host/keys/response_file.h"
#include "host/log/install_log.h"
#include "host/signals/ending_signals.h"
#include "host/terminal/terminal_session.h"
#include "host/text/shown_text.h"
#include "runtime/exit_status.h"
#include "setup/run_setup.h"

namespace {

// What one run has said on standard error: each line said as it comes and
// kept for the log's end line.
class Complaints {
 public:
  explicit Complaints(const Say& say) : say_(say) {}
  void operator()(const std::string& line) {
    if (say_) {
      say_(line);
    } else {
      say_on_stderr(line);
    }
    lines.push_back(line);
  }
  std::string joined() const {
    std::string all;
    for (const std::string& line : lines) all += (all.empty() ? "" : "; ") + line;
    return all;
  }
  std::vector<std::string> lines;

 private:
  const Say& say_;
};

// One run's parts and what it has collected so far.
struct Run {
  const RunParts& parts;
  Complaints complain;
  RunEnd end;
  bool outputs_failed = false;            // an end's file (--record, --screen-out, --save-answers) was not written
  std::vector<FileAnswer> answers;        // --answers, checked before the run
  std::optional<DialogueEnd> dialogue;    // how the dialogue ended, once it has
};

// The options that name a file the run writes, for the checks before it starts.
struct OutputFileOption {
  const char* option;
  const std::string* file;
};
std::vector<OutputFileOption> output_file_options(const HostOptions& o) {
  return {{"--log", &o.log_file},
          {"--record", &o.record_file},
          {"--screen-out", &o.screen_out_file},
          {"--save-answers", &o.save_answers_file}};
}

// Why an output file may not be written where it is: a file of a drive
// would be destroyed. Empty when it may.
std::string output_file_problem(const std::string& file, const std::vector<DriveMount>& drives) {
  if (file == "-") return {};
  for (const DriveMount& d : drives) {
    if (!d.no_diskette && lands_inside(file, d.folder)) {
      return std::string("lies inside drive ") + d.letter + "'s folder (" + d.folder +
             "); give a file outside the drives";
    }
  }
  return {};
}

// Whether a file written whole at the end to file replaces the file input:
// a pipe, a terminal or a device is written as it is, and replaces nothing.
bool replaces_input(const std::string& input, const std::string& file) {
  struct stat st {};
  if (::stat(input.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  return input == file || same_host_file(input, file);
}

// A mistyped --drive folder would only show later as a drive without files,
// a wrong --record or --screen-out name only after the whole run.
bool host_files_usable(const HostOptions& options, Complaints& complain) {
  for (const DriveMount& d : options.drives) {
    if (!d.no_diskette && !is_host_folder(d.folder)) {
      complain(missing_folder_error(d));
      return false;
    }
  }
  // A file of a drive named as an output would be destroyed, the log's even
  // before the run reads it.
  for (const auto& [option, file] : output_file_options(options)) {
    if (file->empty()) continue;
    if (const std::string problem = output_file_problem(*file, options.drives); !problem.empty()) {
      complain(std::string(option) + " " + *file + ": " + problem);
      return false;
    }
  }
  const std::pair<const char*, const std::string*> end_files[] = {
      {"--record", &options.record_file},
      {"--screen-out", &options.screen_out_file},
      {"--save-answers", &options.save_answers_file}};
  // Written at the end, each would replace a file the run reads.
  const std::pair<const char*, const std::string*> inputs[] = {{"--answers", &options.answers_file},
                                                               {"--keys", &options.keys_file}};
  for (const auto& [option, file] : end_files) {
    if (file->empty()) continue;
    if (const std::string problem = end_file_problem(*file); !problem.empty()) {
      complain(std::string(option) + " " + *file + ": " + problem);
      return false;
    }
    for (const auto& [input_option, input] : inputs) {
      if (!input->empty() && replaces_input(*input, *file)) {
        complain(std::string(option) + " " + *file + ": that is the " + input_option + " file");
        return false;
      }
    }
  }
  return true;
}

// --answers read and checked before any drive is read or written.
bool answers_usable(Run& run) {
  const HostOptions& options = run.parts.options;
  if (options.answers_file.empty()) return true;
  AnswersFileRead read = read_answers_file(options.answers_file);
  if (!read.error.empty()) {
    run.complain("--answers " + read.error);
    return false;
  }
  run.answers = std::move(read.answers);
  return true;
}

// The end of an answers run: why it could not go on, the answers it never
// needed (the status stands), the answers it took for --save-answers.
bool finish_answers(Run& run, const AnswersKeyboard& answers, EventLog& log) {
  if (!answers.failure().empty()) {
    run.complain(answers.failure());
    run.end.keys_ran_out = true;
  }
  std::string unused;
  for (const FileAnswer& a : answers.unused()) {
    log.record("unused", {LogField{"name", std::string(question_name(a.question)), LogText::host},
                          number_field("line", static_cast<std::int64_t>(a.line))});
    unused += (unused.empty() ? "" : ", ") + std::string(question_name(a.question)) + " (line " +
              std::to_string(a.line) + ")";
  }
  if (!unused.empty()) run.complain("--answers " + run.parts.options.answers_file + ": never asked: " + unused);
  const std::string& path = run.parts.options.save_answers_file;
  std::string reason;
  if (path.empty() || write_whole_file(path, saved_answers_text(answers.taken()), &reason)) return true;
  run.complain("--save-answers " + path + ": cannot write the file (" + reason + ")");
  return false;
}

// Writes what --record and --screen-out ask for; the line that says why for
// each file that failed (said once the terminal is given back).
std::vector<std::string> write_outputs(const HostOptions& options, const Console& console,
                                       const RecordingKeyboard* recorder) {
  std::vector<std::string> failures;
  std::string reason;
  if (recorder != nullptr &&
      !write_whole_file(options.record_file, write_response_file(recorder->keys()), &reason)) {
    failures.push_back("--record " + options.record_file + ": cannot write the file (" + reason + ")");
  }
  if (!options.screen_out_file.empty()) {
    const ConsoleState& s = console.state;
    const std::string dump = screen_dump_text(console.grid, static_cast<std::uint8_t>(s.border), s.row, s.column);
    if (!write_whole_file(options.screen_out_file, dump, &reason)) {
      failures.push_back("--screen-out " + options.screen_out_file + ": cannot write the file (" + reason + ")");
    }
  }
  return failures;
}

// The keyboards from the frontend's up: the answers by name (also for
// --save-answers, which keeps what any keyboard answered), the caller's, the
// --record recorder.
struct Keyboards {
  std::unique_ptr<AnswersKeyboard> answers;
  std::unique_ptr<RecordingKeyboard> recorder;
  Keyboard* top = nullptr;  // the one the dialogue reads
};

Keyboards make_keyboards(Run& run, Keyboard& frontend, EventLog& log) {
  const RunParts& parts = run.parts;
  Keyboards k;
  k.top = &frontend;
  if (!parts.options.answers_file.empty() || !parts.options.save_answers_file.empty()) {
    k.answers = std::make_unique<AnswersKeyboard>(std::move(run.answers), k.top, log);
    k.top = k.answers.get();
  }
  if (parts.keyboard_in_front) k.top = &parts.keyboard_in_front(*k.top);
  if (!parts.options.record_file.empty()) {
    k.recorder = std::make_unique<RecordingKeyboard>(*k.top);
    k.top = k.recorder.get();
  }
  return k;
}

// A dry run's plan on standard output, once the terminal is the shell's again.
void print_plan(Run& run, DryRunDisk& dry, const PlanLog& plan_log, int status) {
  const std::string text = plan_text(dry.plan(), plan_log.records(), status);
  if (run.parts.show_plan) {
    if (!run.parts.show_plan(text)) run.outputs_failed = true;
    return;
  }
  const WriteOutcome out = write_all(STDOUT_FILENO, text);
  if (out.error == 0) return;
  run.complain(std::string("--dry-run: cannot write the plan to standard output (") + std::strerror(out.error) +
               ")");
  run.outputs_failed = true;
}

// The dialogue itself; keys that ran out and a drive another installation
// holds end it with their statuses, and what they said in closed and busy.
int play_dialogue(Run& run, Runtime& rt, std::string& closed, std::string& busy) {
  try {
    run.dialogue = run_setup(rt);
    return run.dialogue->status;
  } catch (const KeyboardClosed& e) {
    run.end.keys_ran_out = true;
    closed = e.what();
    return kExitKeysRanOut;
  } catch (const DriveInUse& e) {
    // Another installation writes a drive of this one: stopped before its
    // first write, as a run refused at the start is.
    busy = e.message();
    return kExitBadOptions;
  }
}

// The dialogue on the frontend; install_log is the --log file, or nullptr.
int run_dialogue(Run& run, InstallLog* install_log) {
  const RunParts& parts = run.parts;
  EventLog& run_log = install_log != nullptr ? static_cast<EventLog&>(*install_log) : no_event_log();
  // A dry run's records are kept for its plan.
  PlanLog plan_log(run_log);
  EventLog& log = parts.options.dry_run ? static_cast<EventLog&>(plan_log) : run_log;
  std::string error;
  std::unique_ptr<Frontend> frontend;
  try {
    frontend = parts.frontend.make(error);
  } catch (const EndingSignal& signal) {
    return kExitSignalBase + signal.number;
  }
  if (!frontend) {
    run.complain(error);
    return kExitBadOptions;
  }
  Keyboards keyboards = make_keyboards(run, frontend->keyboard(), log);
  std::unique_ptr<AnswersKeyboard>& answers = keyboards.answers;

  HostDisk host_disk(parts.options.drives, parts.options.current_drive);
  // A dry run keeps every write in memory, right in front of the host.
  std::optional<DryRunDisk> dry;
  if (parts.options.dry_run) dry.emplace(host_disk);
  DosDisk& below = dry ? static_cast<DosDisk&>(*dry) : host_disk;
  DosDisk& front = parts.disk_in_front ? parts.disk_in_front(below) : below;
  DiskChain disks(front, install_log);
  Runtime rt{Console{frontend->display(), *keyboards.top, frontend->bell(), {}, {}, {}},
             ChannelTable{disks.disk()}, ErrorTrap{}, frontend->clock(), log};
  disks.show_before_calls(rt.console);
  if (answers) answers->watch_screen(&rt.console.grid);
  run.end.dialogue_ran = true;
  std::string closed;
  std::string busy;
  const int status = play_dialogue(run, rt, closed, busy);
  run.end.screen = rt.console.grid;
  run.end.console = rt.console.state;
  // Written while the terminal is still the program's, so that whether
  // anything more will be said there is known before it is given back.
  const std::vector<std::string> output_failures = write_outputs(parts.options, rt.console, keyboards.recorder.get());
  run.outputs_failed = !output_failures.empty();
  const bool held_log = install_log != nullptr && install_log->holding();
  const bool last_words = status != kExitNormal || run.outputs_failed;
  if (parts.frontend.on_terminal && (held_log || (last_words && shares_dialogue_terminal(STDERR_FILENO)))) {
    frontend->lines_follow();
  }
  frontend->release();  // the terminal is the shell's again before anything more is said
  if (install_log != nullptr) install_log->release();
  const bool answered = answers == nullptr || answers->failure().empty();
  if (run.end.keys_ran_out && answered) run.complain("no more keys: " + closed);
  if (!busy.empty()) run.complain(busy);
  for (const std::string& failure : output_failures) run.complain(failure);
  if (const std::string failure = frontend->output_failure(); !failure.empty()) {
    run.complain(failure);
    run.outputs_failed = true;
  }
  if (answers != nullptr && !finish_answers(run, *answers, log)) run.outputs_failed = true;
  if (dry) print_plan(run, *dry, plan_log, status);
  return status;
}

// Says how the run ended, when it did not end complete and whole: the
// dialogue's end in words, and with an output file that failed, the run's
// own status beside the one the program ends with. An end said already (bad
// options, keys that ran out) is not said again.
void say_last_words(Run& run, int status, int run_status) {
  if (status == kExitNormal || !run.dialogue) return;
  const std::string words = end_words(*run.dialogue, run.parts.options);
  if (status != kExitOutputFailed) {
    run.complain(words);
    return;
  }
  run.complain(words + " (status " + std::to_string(run_status) + "), but an output file could not be written " +
               "(exit status " + std::to_string(kExitOutputFailed) + ")");
}

// The start line: the version and everything the options decided.
void log_start(EventLog& log, const HostOptions& options, const FrontendChoice& frontend) {
  std::vector<LogField> fields{
      LogField{"version", VEZOVODA_VERSION, LogText::host},
      LogField{"cwd", working_folder(), LogText::host},
      LogField{"input", frontend.input, LogText::host},
  };
  if (!frontend.frontend.empty()) fields.push_back(LogField{"frontend", frontend.frontend, LogText::host});
  const std::pair<const char*, const std::string*> files[] = {
      {"keys", &options.keys_file},
      {"record", &options.record_file},
      {"screen_out", &options.screen_out_file},
      {"log", &options.log_file},
      {"answers", &options.answers_file},
      {"save_answers", &options.save_answers_file},
  };
  for (const auto& [key, value] : files) {
    if (!value->empty()) fields.push_back(LogField{key, *value, LogText::host});
  }
  if (options.dry_run) fields.push_back(LogField{"dry_run", "true", LogText::host});
  fields.push_back(LogField{"current_drive", std::string(1, options.current_drive), LogText::host});
  // Each drive as --drive gives it: DIR, DIR:ro, or nothing for no diskette.
  for (const DriveMount& d : options.drives) {
    const std::string value = d.no_diskette ? "" : d.folder + (d.read_only ? ":ro" : "");
    fields.push_back(LogField{std::string("drive_") + d.letter, value, LogText::host});
  }
  log.record("start", fields);
}

// The --log file, or nothing after saying why it cannot be the log.
std::unique_ptr<InstallLog> open_log(Run& run) {
  const HostOptions& options = run.parts.options;
  const std::string& path = options.log_file;
  // Opening the log empties it: it must not be the response file to read.
  const std::pair<const char*, const std::string*> inputs[] = {{"--keys", &options.keys_file},
                                                               {"--answers", &options.answers_file}};
  for (const auto& [option, input] : inputs) {
    if (!input->empty() && same_host_file(path, *input)) {
      run.complain("--log " + path + ": that is the " + option + " file");
      return nullptr;
    }
  }
  std::string error;
  std::unique_ptr<InstallLog> log = InstallLog::open(path, error);
  if (!log) {
    run.complain("--log " + path + ": cannot write the log (" + error + ")");
    return nullptr;
  }
  // Written at the end, either would replace the log.
  const std::pair<const char*, const std::string*> end_files[] = {{"--record", &options.record_file},
                                                                   {"--screen-out", &options.screen_out_file},
                                                                   {"--save-answers", &options.save_answers_file}};
  for (const auto& [option, other] : end_files) {
    if (!other->empty() && path != "-" && log->is_log_file(*other)) {
      run.complain("--log " + path + ": the same file as " + option);
      return nullptr;
    }
  }
  return log;
}

// The run with its install log, when --log asks for one: refused before
// anything is read or written when it cannot be opened; an end line on
// every return.
int run_and_say_its_end(Run& run) {
  if (run.parts.options.log_file.empty()) {
    const int run_status = run_dialogue(run, nullptr);
    const int status = run.outputs_failed ? kExitOutputFailed : run_status;
    say_last_words(run, status, run_status);
    return status;
  }
  std::unique_ptr<InstallLog> log = open_log(run);
  if (!log) return kExitBadOptions;
  // Lines to the terminal would land in the middle of the dialogue's screen.
  if (run.parts.frontend.on_terminal && log->writes_to_dialogue_terminal()) log->hold();
  log_start(*log, run.parts.options, run.parts.frontend);
  const int run_status = run_dialogue(run, log.get());
  // The log's own failure is said before its end line, which may still fit.
  const auto log_failure = [&] {
    run.complain("--log " + run.parts.options.log_file + ": the log could not be written in full (" +
                 std::strerror(log->write_error()) + ")");
  };
  const bool log_failed = !log->all_written();
  if (log_failed) log_failure();
  const int status = run.outputs_failed || log_failed ? kExitOutputFailed : run_status;
  say_last_words(run, status, run_status);
  std::vector<LogField> fields{number_field("status", status)};
  if (status != run_status) fields.push_back(number_field("run_status", run_status));
  if (!run.complain.lines.empty()) fields.push_back(LogField{"message", run.complain.joined(), LogText::host});
  log->record("end", fields);
  if (!log_failed && !log->all_written()) {
    log_failure();
    return kExitOutputFailed;
  }
  return status;
}

// Before the frontend takes the terminal and until the run's end is said,
// an ending signal ends the run through its ordinary end; once the end is
// said, the process ends with it.
int run_logged(Run& run) {
  EndingSignalScope ending_signals;
  const int status = run_and_say_its_end(run);
  hold_ending_signals_to_exit();
  return status;
}

}  // namespace

// Outside text in the line (names, values) has its control characters
// written out; the log is told the line as it is (logfmt escapes it there).
void say_on_stderr(const std::string& line) {
  std::fprintf(stderr, "vezovoda: %s\n", shown_text(line).c_str());
}

RunEnd run_assembled(const RunParts& parts) {
  Run run{parts, Complaints(parts.say), {}, false, {}, std::nullopt};
  const bool usable = host_files_usable(parts.options, run.complain) && answers_usable(run);
  run.end.status = usable ? run_logged(run) : kExitBadOptions;
  run.end.complaints = std::move(run.complain.lines);
  return run.end;
}
