/*
 * Turns the command line into one HostOptions value, or into one line that says what is wrong with
 * it, and builds the texts for --help and --version. parse_host_options lets getopt_long walk
 * argv; the id it returns picks a case, which checks the option's value at once through
 * parse_drive, drive_letter or set_file_once where it has one, and the first fault ends the scan.
 * What depends on the whole line, the default drive and the current drive's mount, waits until the
 * scan is over. No file or folder is looked at here. The scan runs on getopt's global variables,
 * so two threads must not parse at once.
 */
#include "app/host_options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "runtime/exit_status.h"

namespace {

// These are the values getopt_long returns, and the letters are no short options: the scan is
// given none. Each must be distinct, and none may be ':', '?' or -1, which getopt_long returns on
// its own account.
enum OptionId : int {
  kDrive = 'd',
  kCurrentDrive = 'c',
  kKeys = 'k',
  kRecord = 'r',
  kScreenOut = 's',
  kLog = 'l',
  kFrontend = 'f',
  kAnswers = 'a',
  kSaveAnswers = 'S',
  kNoProgress = 'P',
  kDryRun = 'n',
  kHelp = 'h',
  kVersion = 'V',
};

// The count is thirteen options and the closing row of zeros, by which getopt_long knows where the
// table ends; a new option needs the count raised with it. A null flag pointer makes getopt_long
// return the row's id instead of storing it.
constexpr std::array<option, 14> kLongOptions = {{
    {"drive", required_argument, nullptr, kDrive},
    {"current-drive", required_argument, nullptr, kCurrentDrive},
    {"keys", required_argument, nullptr, kKeys},
    {"record", required_argument, nullptr, kRecord},
    {"screen-out", required_argument, nullptr, kScreenOut},
    {"log", required_argument, nullptr, kLog},
    {"frontend", required_argument, nullptr, kFrontend},
    {"answers", required_argument, nullptr, kAnswers},
    {"save-answers", required_argument, nullptr, kSaveAnswers},
    {"no-progress", no_argument, nullptr, kNoProgress},
    {"dry-run", no_argument, nullptr, kDryRun},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
}};

// Finds the name by id, so that messages show the full option even when the user typed a shortened
// form that getopt_long accepts. The closing row has no name and is passed over.
std::string long_name(int id) {
  for (const option& o : kLongOptions) {
    if (o.name != nullptr && o.val == id) return std::string("--") + o.name;
  }
  return "?";
}

// A drive letter A-Z in either case, upper-cased; nothing for anything else.
std::optional<char> drive_letter(std::string_view s) {
  // Exactly one character counts, so "C:" is refused as well as an empty text.
  if (s.size() != 1) return std::nullopt;
  const char c = s[0];
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return c;
  return std::nullopt;
}

// X=DIR, X=DIR:ro or X=; the error text when it is none of them.
std::optional<DriveMount> parse_drive(std::string_view value, std::string& error) {
  // The first '=' splits the value, so a folder may hold more of them: "C=/a=b" is drive C on
  // "/a=b". Without any '=' there is no letter, and the error return below keeps equals + 1 from
  // being used on npos.
  const std::size_t equals = value.find('=');
  std::optional<char> letter =
      equals == std::string_view::npos ? std::nullopt : drive_letter(value.substr(0, equals));
  if (!letter) {
    error = "--drive '" + std::string(value) + "': expected X=DIR, X=DIR:ro or X= with X a letter A-Z";
    return std::nullopt;
  }
  DriveMount mount;
  mount.letter = *letter;
  std::string_view folder = value.substr(equals + 1);
  // Nothing after the '=' means a drive that exists without a diskette; its folder stays empty, so
  // no_diskette must be asked before the folder is used.
  if (folder.empty()) {
    mount.no_diskette = true;
    return mount;
  }
  constexpr std::string_view kReadOnly = ":ro";
  // The size test demands at least one character before the suffix: "A=disk:ro" gives the folder
  // "disk", read only, while "A=:ro" goes to the error below. Only this exact lower-case suffix is
  // cut off; "A=disk:RO" keeps "disk:RO" as its folder, which missing_folder_error relies on for
  // its hint.
  if (folder.size() > kReadOnly.size() && folder.ends_with(kReadOnly)) {
    mount.read_only = true;
    folder.remove_suffix(kReadOnly.size());
  } else if (folder == kReadOnly) {
    error = "--drive '" + std::string(value) + "': the folder is missing before ':ro'";
    return std::nullopt;
  }
  mount.folder = std::string(folder);
  return mount;
}

// An empty field stands for an option not given yet, which is why an empty value is refused:
// stored, it would look as if the option were absent. The value is never null, since each option
// that comes here has required_argument in the table.
bool set_file_once(std::string& field, int id, const char* value, std::string& error) {
  if (!field.empty()) {
    error = long_name(id) + " is given twice";
    return false;
  }
  if (*value == '\0') {
    error = long_name(id) + " needs a file name";
    return false;
  }
  field = value;
  return true;
}

// Appends text to out in lines of at most kHelpWidth columns, each after indent
// blanks (the first after what out's last line holds already).
void append_wrapped(std::string& out, std::string_view text, std::size_t indent) {
  constexpr std::size_t kHelpWidth = 79;
  // Counts what already stands on out's last line. When out has no line break, rfind gives npos,
  // and npos + 1 wraps to 0, so the whole text counts.
  std::size_t column = out.size() - (out.rfind('\n') + 1);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // At or before the indent no word stands on this line yet, so the word needs no blank in
    // front.
    const bool first = column <= indent;
    // The 1 is the blank before the word: at column 70 a word of 8 fills the line to 79 and stays,
    // a word of 9 goes to the next line. A word too long for any line is never split.
    if (!first && column + 1 + word.size() > kHelpWidth) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    // Steps over the blank. After the last word this is one past the text's size, which ends the
    // loop.
    start = end + 1;
  }
  out += '\n';
}

// The exit status table as --help shows it: the statuses, then their meaning.
std::string exit_status_help() {
  constexpr std::size_t kMeaningColumn = 22;
  std::string out;
  for (const ExitStatusRow& row : exit_status_table()) {
    std::string label = "  " + std::string(row.statuses);
    // Pads to the column where the meanings start, and leaves at least one blank after a label
    // that reaches it. A label of 3 characters gets 19 blanks; append_wrapped then sees column 22
    // and puts the first word there.
    label.resize(std::max(label.size() + 1, kMeaningColumn), ' ');
    out += label;
    append_wrapped(out, row.meaning, kMeaningColumn);
  }
  out += "\nAt \"Hit any key to return to system\" a response file that has run out leaves\n"
         "the stop's own status.\n";
  return out;
}

}  // namespace

// On an error the options hold only what was read before it, so a caller must look at error first.
// --help and --version only set their flags and the scan goes on: a bad option after --help is
// still an error.
ParsedOptions parse_host_options(int argc, char* argv[]) {
  ParsedOptions result;
  HostOptions& o = result.options;
  bool current_drive_given = false;
  bool frontend_given = false;
  opterr = 0;  // the messages are ours, one line each
  optind = 0;  // a fresh scan, also when called again (tests)
  for (;;) {
    // Remembers where this step starts, for the unknown option's message below. Before the first
    // call optind is still 0, though the scan starts at argv[1].
    const int previous_index = optind == 0 ? 1 : optind;
    // The option string names no short options; its leading colon makes a missing value come back
    // as ':' instead of '?', so the two faults get different messages.
    const int id = getopt_long(argc, argv, ":", kLongOptions.data(), nullptr);
    if (id == -1) break;
    std::string& error = result.error;
    switch (id) {
      case kDrive: {
        std::optional<DriveMount> mount = parse_drive(optarg, error);
        if (!mount) return result;
        // Both letters are upper-cased by now, so "c=x" and "C=y" name the same drive and the
        // second is refused.
        const bool repeated = std::any_of(o.drives.begin(), o.drives.end(),
                                          [&](const DriveMount& d) { return d.letter == mount->letter; });
        if (repeated) {
          error = std::string("--drive: drive ") + mount->letter + " is given twice";
          return result;
        }
        o.drives.push_back(*mount);
        break;
      }
      case kCurrentDrive: {
        std::optional<char> letter = drive_letter(optarg);
        if (!letter) {
          error = std::string("--current-drive '") + optarg + "': expected a drive letter A-Z";
          return result;
        }
        o.current_drive = *letter;
        current_drive_given = true;
        break;
      }
      case kKeys:
        if (!set_file_once(o.keys_file, id, optarg, error)) return result;
        break;
      case kRecord:
        if (!set_file_once(o.record_file, id, optarg, error)) return result;
        break;
      case kScreenOut:
        if (!set_file_once(o.screen_out_file, id, optarg, error)) return result;
        break;
      case kLog:
        if (!set_file_once(o.log_file, id, optarg, error)) return result;
        break;
      case kFrontend: {
        const std::string_view value(optarg);
        if (frontend_given) {
          error = "--frontend is given twice";
          return result;
        }
        // The names are matched exactly, in lower case only.
        if (value != "screen" && value != "lines") {
          error = "--frontend '" + std::string(value) + "': expected screen or lines";
          return result;
        }
        o.frontend = value == "screen" ? FrontendOption::screen : FrontendOption::lines;
        frontend_given = true;
        break;
      }
      case kAnswers:
        if (!set_file_once(o.answers_file, id, optarg, error)) return result;
        break;
      case kSaveAnswers:
        if (!set_file_once(o.save_answers_file, id, optarg, error)) return result;
        break;
      // The one flag that switches something off: progress starts as true. Repeating any of the
      // four flags changes nothing more.
      case kNoProgress:
        o.progress = false;
        break;
      case kDryRun:
        o.dry_run = true;
        break;
      case kHelp:
        o.help = true;
        break;
      case kVersion:
        o.version = true;
        break;
      // After a missing value optopt holds the id of the option that lacks it, which long_name
      // turns back into the name.
      case ':':
        error = "option '" + long_name(optopt) + "' needs a value";
        return result;
      // A shortened name that fits several options, such as --dr, and a value given to a flag, as
      // in --help=x, come here too, since getopt_long returns '?' for them all.
      default: {
        // An unknown option: getopt has moved past it, so it is the argument before optind.
        const int at = std::clamp(optind - 1, previous_index, argc - 1);
        error = std::string("unknown option '") + argv[at] + "' (see --help)";
        return result;
      }
    }
  }
  // getopt_long moves arguments that are no options behind the options, so after the scan optind
  // points at the first of them, or at what follows "--".
  if (optind < argc) {
    result.error = std::string("unexpected argument '") + argv[optind] +
                   "': the installer takes no arguments (see --help)";
    return result;
  }
  // Added only when no --drive was given at all: naming just drive C leaves drive A unmounted. It
  // must come before the mount check below, or --current-drive A on its own would be refused.
  if (o.drives.empty()) o.drives.push_back(DriveMount{'A', ".", false, false});
  // Whatever order the options came in, the drives are complete here, so --current-drive C may
  // stand before the --drive that mounts C.
  const bool mounted = std::any_of(o.drives.begin(), o.drives.end(),
                                   [&](const DriveMount& d) { return d.letter == o.current_drive; });
  // The default drive A may be left unmounted on purpose; a named one must exist.
  if (current_drive_given && !mounted) {
    result.error = std::string("--current-drive ") + o.current_drive + ": no --drive mounts drive " +
                   o.current_drive;
  }
  return result;
}

std::string missing_folder_error(const DriveMount& mount) {
  std::string error = std::string("--drive ") + mount.letter + "=" + mount.folder + ": no such folder";
  // parse_drive has already cut off a correct ":ro", so a suffix still found here is part of the
  // folder's name. "disk:RO" and "disk:rw" get the hint; "disk:" and "a:b/c" do not, as only
  // letters may follow the last colon.
  const std::size_t colon = mount.folder.rfind(':');
  const bool letters_after_colon =
      colon != std::string::npos && colon + 1 < mount.folder.size() &&
      std::all_of(mount.folder.begin() + static_cast<std::ptrdiff_t>(colon) + 1, mount.folder.end(),
                  [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
  if (letters_after_colon) error += "; only ':ro' (lower case) may follow the folder";
  return error;
}

// The text is printed as it stands, so its lines are wrapped by hand, and a closing bracket
// followed by a double quote would end the literal early. Only the exit statuses are wrapped by
// code, from exit_status_table, so that a change there shows here by itself. VEZOVODA_BUG_ADDRESS
// must be a string literal, because it is joined to its neighbours at compile time.
std::string help_text() {
  return R"(Usage: vezovoda [--drive X=DIR[:ro]]... [--current-drive X]
                [--frontend screen|lines] [--keys FILE] [--answers FILE]
                [--record FILE] [--save-answers FILE] [--screen-out FILE]
                [--log FILE] [--dry-run] [--no-progress] [--help] [--version]

The VORLA installer on an 80x25 text screen. DOS drives are host folders:

  --drive X=DIR       folder DIR (it must exist) is the root of drive X (A-Z);
                      may be repeated
  --drive X=DIR:ro    the same, write-protected (writes fail as on a
                      write-protected diskette)
  --drive X=          drive X exists but holds no diskette ("Disk not ready")
  --current-drive X   the current drive (default A); every drive starts in
                      its root
  --frontend screen   the full 80x25 screen (refused where the terminal cannot
                      show it)
  --frontend lines    the dialogue as plain lines, for screen readers, braille
                      displays, serial consoles and pipes: what changes on the
                      screen, the question at each wait, one typed line per
                      answer; with --keys, the response file's run. Chosen by
                      itself where the screen cannot be: TERM unset or dumb, a
                      terminal that cannot place the cursor, standard input or
                      output no terminal (and no --keys or --answers)
  --keys FILE         take the keys from a response file instead of the
                      keyboard (no terminal needed)
  --answers FILE      answer the questions by name from FILE (below); a
                      question it leaves open is asked on the terminal, or
                      taken from --keys; with neither the run ends (status 3)
  --record FILE       write the keys of this run as a response file for --keys
  --save-answers FILE write the answers this run took as an answers file
  --screen-out FILE   write the final screen to FILE when the program ends
  --log FILE          write an install log to FILE (created or emptied; - for
                      standard error): one line per event as it happens
  --dry-run           the whole run with every write kept in memory: nothing
                      on any drive changes; then the plan on standard output
                      (each file and record it would write, and its status)
  --no-progress       show no progress over the screen while a file is
                      copied (a screen reader would read every update); in
                      line mode, no progress lines
  --help              show this text
  --version           show the version

A letter that no --drive names is a drive that does not exist. Without any
--drive, drive A is the working folder. For example, with a copy of the
distribution diskette's files in ./diskette (the installer writes its
VEZOVODA.DAT, so drive A must be writable) and an empty hard disk in ./disk-c:

  vezovoda --drive A=./diskette --drive C=./disk-c

Response file: every character is one key press (UTF-8, taken as code page
437); {Name} is a named key such as {Enter}, {Esc}, {F1}, {Ctrl+Left} or
{Alt+X}; {{ and }} are braces; line breaks are no keys; a line starting with #
is a comment; keys between {(} and {)} arrive together, typed ahead.

Answers file (--answers): one "name = value" a line, # comments. The names:
color_monitor, existing_copy, colors_ok (yes or no); existing_drive (B, C,
D); new_drive (A-D); existing_directory, new_directory (text, empty for the
root, "..." keeps blanks); foreground, accent (0-15), background, border
(0-7), each a number, a colour name (yellow, light_grey...) or keep;
open_error (retry or quit). Values in any case. A faulty file is refused
with FILE:LINE and status 2 before anything is read or written; answers the
run never asked for are named at the end. The man page lists the questions.

While it works the screen is kept current: each file's report line shows
as its copy ends, and a copy that runs longer than half a second shows its
progress (name, percentage, MiB copied of the total) where its report will
stand. The progress is never part of the screen dump.

Screen dump (--screen-out): 25 lines of 80 characters (UTF-8), then 25 lines
of 80 attributes, each two hexadecimal digits (blink bit, background 0-7 and
foreground 0-F: 1F is bright white on blue), then one line
"border B cursor ROW COLUMN".

Install log (--log): one logfmt line per event, each starting with its
time (UTC, milliseconds), then event= and the event's fields: start
(version, options, drives, current drive), stage, answer (text= typed or
key= pressed), open and close (DOS name, host path, mode, bytes), copy
(source, dest, their host paths, bytes, result, ms), record (host path and
the nine fields), error (number, message, where), end (status). Values
with blanks or quotes are quoted. A log that cannot be opened is refused
with status 2 before anything is read or written.

Output files (--log, --record, --screen-out, --save-answers) may not lie
inside a drive's folder: such an option is refused before anything is read
or written.

Exit status:
)" + exit_status_help() +
         "\nReport bugs to: " VEZOVODA_BUG_ADDRESS "\n";
}

// Ends with a line break, as help_text does, so a caller prints it without adding one.
std::string version_text() {
  return std::string("vezovoda ") + VEZOVODA_VERSION +
         "\n"
         "Copyright 2026 The vezovoda authors.\n"
         "All rights reserved: no licence to copy, modify or distribute it is granted.\n";
}
