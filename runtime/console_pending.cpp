// Bodies still to be written for the console, the editor, the text helpers
// and the stops. Delete each stub as its real definition lands.

#include "runtime/console.h"
#include "runtime/error_trap.h"
#include "runtime/line_editor.h"
#include "runtime/pending.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

std::int16_t first_code(std::string_view) { not_built_yet("first_code"); }
Text char_of_code(int) { not_built_yet("char_of_code"); }
Text spaces(int) { not_built_yet("spaces"); }
Text to_upper(std::string_view) { not_built_yet("to_upper"); }
double numeric_value(std::string_view) { not_built_yet("numeric_value"); }
std::int16_t round_to_integer(double) { not_built_yet("round_to_integer"); }

std::uint8_t current_attribute(const ConsoleState&) { not_built_yet("current_attribute"); }
void clear_screen(Console&) { not_built_yet("clear_screen"); }
void set_cursor(Console&, std::optional<int>, std::optional<int>) { not_built_yet("set_cursor"); }
void set_colors(Console&, std::optional<int>, std::optional<int>, std::optional<int>) {
  not_built_yet("set_colors");
}
void print_char(Console&, std::uint8_t) { not_built_yet("print_char"); }
void line_end(Console&) { not_built_yet("line_end"); }
void print_text(Console&, std::string_view, LineEnd) { not_built_yet("print_text"); }
void print_integer(Console&, std::int16_t, LineEnd) { not_built_yet("print_integer"); }
void beep(Console&) { not_built_yet("beep"); }
void set_key_label_line(Console&, bool) { not_built_yet("set_key_label_line"); }
Text read_key(Console&) { not_built_yet("read_key"); }
Key wait_key(Console&) { not_built_yet("wait_key"); }
void present(Console&) { not_built_yet("present"); }
Text enter_line(Console&, std::string_view) { not_built_yet("enter_line"); }

int end_program(Runtime&) { not_built_yet("end_program"); }
int untrapped_error_stop(Runtime&, int, std::string_view) { not_built_yet("untrapped_error_stop"); }
int finish_break_stop(Runtime&) { not_built_yet("finish_break_stop"); }
