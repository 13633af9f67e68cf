#pragma once
// A small script form for console and line-editor cases: one command per
// line, run on a fresh TestRuntime, each expectation checked with the line's
// number in its failure message.
//
//   at R C            set_cursor(R, C); "-" leaves a value out: "at 5 -" the row
//                     only, "at - 9" the column only
//   colors F B [BORDER]  set_colors
//   print "T"         print_text without/with   println "T"
//   int N / intln N   print_integer             char N       print_char(N)
//   lineend / clear   line_end / clear_screen   labels on|off  set_key_label_line
//   keys K...         queue keys in response-file syntax (the rest of the line
//                     after one blank)
//   enter "P"         enter_line(P); the answer is kept
//   answer "T"        the last answer
//   break "P"         enter_line(P) must end in the break stop
//   row R "T"         row R without trailing blanks
//   cells R C "T"     row R from column C
//   attr R C N        the attribute of one cell (decimal)
//   cursor R C        the console's cursor (column 81 = pending)
//   beeps N           the bell's rings so far
//   error N CMD...    CMD must raise run-time error N
// Texts are in double quotes with \" \\ and \xNN escapes.

#include <string_view>

#include "tests/support/test_runtime.h"

namespace test_support {

// Runs the script on rt; failures are reported through GoogleTest.
void run_console_script(TestRuntime& rt, std::string_view script);

}  // namespace test_support
