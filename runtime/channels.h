#pragma once
// Numbered sequential file channels with their 512-byte buffers.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/dos_disk.h"
#include "runtime/text.h"

enum class ChannelMode : std::uint8_t { input, output };

struct FileChannel {
  bool open = false;
  ChannelMode mode = ChannelMode::input;
  Text full_name;                       // the name after the name rules
  std::array<std::uint8_t, 512> buffer{};
  std::size_t count = 0;                // bytes held in the buffer
  std::size_t position = 0;             // next byte to deliver (input)
  bool at_end = false;                  // input: the end of the data was reached
  bool write_failed = false;            // output: a write failed; close drops the file
  DosHandle handle = -1;                // the open host file
};

struct ChannelTable {
  DosDisk& disk;
  std::array<FileChannel, 256> channels{};  // index = channel number; 0 unused
};

// Opens channel 1-255 on the named file; raises 52, 55, 53, 67, 75, 76 or a
// disk fault's error, and then the channel stays closed.
void open_file(ChannelTable& table, std::string_view name, int channel, ChannelMode mode);
// Writes what the buffer holds and closes; nothing for a closed channel. The
// channel is free afterwards even when this raises (61; 75 or 76 when the
// file cannot take its name; or a disk fault), and a file whose write failed
// is dropped. An ending signal leaves the channel open for discard_all_files.
void close_file(ChannelTable& table, int channel);
// Closes every open channel. Raises nothing: it runs at the program's ends,
// where no handler could take an error; a file that fails to close keeps
// its old contents.
void close_all_files(ChannelTable& table);
// Frees every open channel without writing what its buffer holds: a file
// being written is dropped and its target keeps its old contents. The one
// place an ending signal drops what is being written (run_setup's end).
void discard_all_files(ChannelTable& table);
// True when the next read_byte gives the end; consumes nothing. 52, 54.
bool at_end_of_file(ChannelTable& table, int channel);
// A byte, or nothing at the end of the file (a byte 26 counts as the end).
std::optional<std::uint8_t> read_byte(ChannelTable& table, int channel);
// The byte last delivered is delivered again by the next read_byte.
void unread_byte(ChannelTable& table, int channel);
// Collects bytes in the buffer and writes each full 512; 52, 54, 61.
void write_bytes(ChannelTable& table, int channel, std::span<const std::uint8_t> bytes);
void write_bytes(ChannelTable& table, int channel, std::string_view bytes);
