// Bodies still to be written for the console, the editor, the text helpers
// and the stops. Delete each stub as its real definition lands.

#include "runtime/console.h"
#include "runtime/error_trap.h"
#include "runtime/line_editor.h"
#include "runtime/pending.h"
#include "runtime/runtime.h"
#include "runtime/text.h"


Text enter_line(Console&, std::string_view) { not_built_yet("enter_line"); }

int end_program(Runtime&) { not_built_yet("end_program"); }
int untrapped_error_stop(Runtime&, int, std::string_view) { not_built_yet("untrapped_error_stop"); }
int finish_break_stop(Runtime&) { not_built_yet("finish_break_stop"); }
