// How a run ended, in words.

#include "app/end_words.h"

#include <csignal>
#include <cstdlib>

#include "host/text/cp437.h"
#include "runtime/run_time_error.h"

namespace {

// Where drive A's master copy was looked for, and what to do about it.
std::string master_folder_words(const HostOptions& options) {
  // The first mount with letter A decides; parse_host_options lets a letter in only once.
  for (const DriveMount& d : options.drives) {
    if (d.letter != 'A') continue;
    if (d.no_diskette) return "drive A has no diskette; give the master copy's folder with --drive A=DIR";
    std::string folder = d.folder;
    // With a null buffer realpath allocates its result, which must be freed here. When it fails,
    // the folder stays as it was given.
    if (char* real = ::realpath(d.folder.c_str(), nullptr)) {
      folder = real;
      std::free(real);
    }
    return folder + "; give the master copy's folder with --drive A=DIR";
  }
  return "no drive A is mounted; give the master copy's folder with --drive A=DIR";
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<Text>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The separator goes before each name but the first: of three names the second gets ", " and
    // the third " and ", while of two names the second gets " and ".
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += cp437_host_text(names[i]);
  }
  return out;
}

// A signal other than these three is given by its number alone, without brackets.
std::string signal_words(int number) {
  const char* name = number == SIGTERM ? "SIGTERM" : number == SIGINT ? "SIGINT" : number == SIGHUP ? "SIGHUP" : "";
  return "ended by signal " + std::to_string(number) + (*name != '\0' ? std::string(" (") + name + ")" : "");
}

}  // namespace

// Only completed and copies_failed read differently in a dry run; the other endings are worded
// alike in both. Names and places go through cp437_host_text, since they are code page 437 texts,
// whereas the folder words are host text already.
std::string end_words(const DialogueEnd& end, const HostOptions& options) {
  // A dry run wrote nothing: what a real run would have installed is said as such.
  const std::string dry_run = "nothing installed (a dry run): a real run would install";
  switch (end.ending) {
    case DialogueEnding::completed:
      return options.dry_run ? dry_run : "installed";
    case DialogueEnding::master_not_found:
      return "nothing installed: no VEZOVODA.DAT on drive A (" + master_folder_words(options) + ")";
    case DialogueEnding::open_error_quit:
      return "nothing installed: the installed copy's files could not be opened, and Q ended the program";
    case DialogueEnding::copies_failed:
      if (options.dry_run) return dry_run + ", but " + listed(end.failed_copies) + " would fail to copy";
      return "installed, but " + listed(end.failed_copies) + " failed to copy";
    case DialogueEnding::error_stop:
      return "stopped by error " + std::to_string(end.error_number) + " (" +
             std::string(error_message(end.error_number)) + ") " + cp437_host_text(end.place);
    case DialogueEnding::break_stop:
      return "stopped by Ctrl+C or Ctrl+Break (the break stop) " + cp437_host_text(end.place);
    case DialogueEnding::ending_signal:
      return signal_words(end.signal_number);
  }
  // Reached only by a value outside the enumerators, as each case returns.
  return {};
}
