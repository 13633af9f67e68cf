// The copy list of the transfer stage and its report rows.

#include "setup/copy_list.h"

#include <array>
#include <string_view>

#include "files/copy_file.h"
#include "runtime/dos_names.h"

namespace {

struct CopyRow {
  std::string_view source;     // on the master copy, without its NUL
  std::string_view dest_name;  // appended to target_path
  bool data_file;              // skipped when an installed data file was read
};

// The files copied from drive A, in copying order.
constexpr std::array kCopyList{
    CopyRow{"A:vorla.exe", "vorla.exe", false},
    CopyRow{"A:vezovoda.dat", "vezovoda.dat", false},
    CopyRow{"A:purno.dat", "purno.dat", false},
    CopyRow{"A:vorla.dat", "vorla.dat", true},
};

}  // namespace

void copy_application_files(SetupState& s, Runtime& rt) {
  clear_screen(rt.console);
  set_cursor(rt.console, 12, 25);
  // The line end leaves the cursor on row 13, where the first report goes.
  print_text(rt.console, "Copying files to new drive.", LineEnd::yes);
  for (const CopyRow& row : kCopyList) {
    // An upgrade in place keeps the installed data file.
    if (row.data_file && s.data.loaded == 1) continue;
    s.copy_source = Text(row.source) + '\0';
    s.copy_dest = s.target_path + Text(row.dest_name) + '\0';
    copy_and_report(s.copy_source, s.copy_dest, s.copy_result, rt);
    // The list goes on after a failure; the names let the exit status and
    // the program's last words tell it apart from a full success.
    if (s.copy_result != 0) s.failed_copies.push_back(complete_file_name(row.source, rt.channels.disk));
  }
}
