#pragma once
// Text from outside (an option's value, a file name) as a message shows it:
// control characters written out, so that a newline or an escape sequence in
// a name can neither break a line of standard error nor drive the terminal.

#include <string>
#include <string_view>

// text with \n, \r, \t and \xNN in place of each control byte (0-31, 127),
// each C1 control (U+0080-U+009F) and each byte that is no UTF-8; a
// backslash stays as it is. Well-formed UTF-8 above stays as it is.
std::string shown_text(std::string_view text);
