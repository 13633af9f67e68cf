// The whole runs that answers files and dry runs are tried on.

#include "support/run_cases.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace scenario {

namespace fs = std::filesystem;

// Snapshots the regular files on drives A to D, keyed by drive and path: VORLA/VORLA.DAT on C
// becomes "C:VORLA/VORLA.DAT". A drive that isn't mounted adds nothing, and folders are left out,
// so an empty one goes unseen here.
DriveFiles drive_files(const Machine& m) {
  DriveFiles files;
  for (const char drive : {'A', 'B', 'C', 'D'}) {
    if (!m.mounted(drive)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(m.folder(drive))) {
      if (!entry.is_regular_file()) continue;
      // The brackets make the right side a std::string first; a bare drive + ":" would add the
      // char to a pointer.
      const std::string name = drive + (":" + fs::relative(entry.path(), m.folder(drive)).string());
      std::ifstream in(entry.path(), std::ios::binary);
      files.bytes[name] = std::string(std::istreambuf_iterator<char>(in), {});
      // VEZOVODA.DAT is compared by its bytes alone, so two snapshots may match although it was
      // written at different times.
      if (entry.path().filename() != "VEZOVODA.DAT") files.times[name] = entry.last_write_time();
    }
  }
  return files;
}

// A file that can't be opened gives an empty string, just as an empty file does.
std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

void mount_c(Machine& m) { m.mount('C'); }

void installed_copy(Machine& m) {
  m.put_file('C', "VORLA/VORLA.DAT", "INSTALLED\r\n7,7,7,7,7,7\r\n", 900'000'000);
  m.put_file('C', "VORLA/VEZOVODA.DAT", "C\r\nY\r\n0\r\n5\r\n1\r\n2\r\n3\r\n4\r\nold\r\n", 900'000'000);
  m.put_file('C', "VORLA/VORLA.EXE", "old program", 900'000'000);
}

}  // namespace

// Must stay in step with kAnsweredColours: 2 is green, 3 cyan, 12 Light_Red, and the last y
// answers colors_ok.
const std::string kTypedColours = "2{Enter}4{Enter}3{Enter}12{Enter}y";

namespace {

const std::string kAnsweredColours =
    "foreground = green\nbackground = 4\nborder = cyan\naccent = Light_Red\ncolors_ok = y\n";

}  // namespace

// Each case gives one run twice, as keys and as answers. The string after the answers holds the
// keys still needed where they run out: with colors_ok = n the upgrade asks for colours again, so
// it repeats the tail of the full keys, from 1{Enter} on. An empty new_directory, bare or as "",
// means the drive's root, typed as a lone {Enter}.
std::vector<RunCase> run_cases() {
  return {
      {"new on A, colour", {}, "y{Enter}n{Enter}a" + kTypedColours,
       "color_monitor = yes\nexisting_copy = no\nnew_drive = a\n" + kAnsweredColours, "", 0},
      {"new on B, mono", [](Machine& m) { m.mount('B'); }, "n{Enter}n{Enter}b",
       "color_monitor = no\nexisting_copy = no\nnew_drive = B\n", "", 0},
      {"new on C root, colour", mount_c, "y{Enter}n{Enter}c{Enter}" + kTypedColours,
       "# the root of C\ncolor_monitor = y\nexisting_copy = n\nnew_drive = c\nnew_directory =\n" +
           kAnsweredColours,
       "", 0},
      {"new in a directory of D, mono",
       [](Machine& m) {
         m.mount('D');
         m.make_folder('D', "GAMES");
       },
       "n{Enter}n{Enter}dgames{Enter}",
       "color_monitor = n\nexisting_copy = n\nnew_drive = d\nnew_directory = games\n", "", 0},
      {"upgrade in C:\\VORLA, colours kept", installed_copy,
       "y{Enter}y{Enter}cVORLA{Enter}0{Enter}0{Enter}{Enter}0{Enter}n1{Enter}0{Enter}0{Enter}0{Enter}y",
       "color_monitor = y\nexisting_copy = y\nexisting_drive = c\nexisting_directory = VORLA\n"
       "foreground = keep\nbackground = keep\nborder = keep\naccent = keep\ncolors_ok = n\n",
       "1{Enter}0{Enter}0{Enter}0{Enter}y", 0},
      {"the open-error screen, quit", mount_c, "y{Enter}y{Enter}cNONE{Enter}q",
       "color_monitor = y\nexisting_copy = y\nexisting_drive = C\nexisting_directory = NONE\n"
       "open_error = quit\n",
       "", 1},
      {"the open-error screen, retry", mount_c,
       "y{Enter}y{Enter}cNONE{Enter}{Enter}n{Enter}c{Enter}" + kTypedColours,
       "color_monitor = y\nexisting_copy = y\nexisting_drive = C\nexisting_directory = NONE\n"
       "open_error = retry\nnew_drive = c\nnew_directory = \"\"\n" + kAnsweredColours,
       "n{Enter}", 0},
  };
}

std::vector<std::string> drive_entries(const Machine& m) {
  std::vector<std::string> out;
  for (const char drive : {'A', 'B', 'C', 'D'}) {
    if (!m.mounted(drive)) continue;
    // The iterator below doesn't visit the root itself, so its time is taken here.
    out.push_back(drive + (" " + std::to_string(fs::last_write_time(m.folder(drive)).time_since_epoch().count())));
    for (const auto& e : fs::recursive_directory_iterator(m.folder(drive))) {
      std::string line = drive + (":" + fs::relative(e.path(), m.folder(drive)).string()) + " " +
                         std::to_string(e.last_write_time().time_since_epoch().count());
      if (e.is_regular_file()) line += " " + file_text(e.path());
      out.push_back(line);
    }
  }
  // Directory iteration has no fixed order; sorting makes two lists comparable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace scenario
