// Bodies still to be written for the copy routine.
// Delete each stub as its real definition lands.

#include "files/copy_file.h"
#include "runtime/pending.h"

void CopyFile(std::string_view, std::string_view, std::int16_t&, Runtime&) {
  not_built_yet("CopyFile");
}
void copy_and_report(SetupState&, Runtime&) { not_built_yet("copy_and_report"); }
