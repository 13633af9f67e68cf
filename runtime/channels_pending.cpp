// Bodies still to be written for the name rules and the file channels.
// Delete each stub as its real definition lands.

#include "runtime/channels.h"
#include "runtime/dos_names.h"
#include "runtime/pending.h"

Text complete_file_name(std::string_view, const DosDisk&) { not_built_yet("complete_file_name"); }
void open_file(ChannelTable&, std::string_view, int, ChannelMode) { not_built_yet("open_file"); }
void close_file(ChannelTable&, int) { not_built_yet("close_file"); }
void close_all_files(ChannelTable&) { not_built_yet("close_all_files"); }
bool at_end_of_file(ChannelTable&, int) { not_built_yet("at_end_of_file"); }
std::optional<std::uint8_t> read_byte(ChannelTable&, int) { not_built_yet("read_byte"); }
void unread_byte(ChannelTable&, int) { not_built_yet("unread_byte"); }
void write_bytes(ChannelTable&, int, std::span<const std::uint8_t>) { not_built_yet("write_bytes"); }
void write_bytes(ChannelTable&, int, std::string_view) { not_built_yet("write_bytes"); }
