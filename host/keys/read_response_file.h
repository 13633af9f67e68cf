#pragma once
// A response file from the host: checked whole before the run, then played
// from the file as the keys are asked for.

#include <cstdint>
#include <memory>
#include <string>

#include "host/keys/key_steps.h"

// A file that cannot be read twice (a pipe, a FIFO, a terminal, a device) is
// held in memory from its check to its play: up to this many bytes.
constexpr std::uint64_t kHeldResponseFileLimit = std::uint64_t{8} << 20;

struct ResponseFileRead {
  std::unique_ptr<KeySteps> keys;  // the file's keys, read as they are played; null on an error or a signal
  std::string error;               // one line, without the file's name; empty when the keys are good
  int signal = 0;                  // the ending signal that came while the file was read
};

// Opens, reads and checks the file at path; never blocks past the first
// ending signal (a FIFO with no writer waits for one until then). A regular
// file is played from the file as long as it was when opened, in bounded
// memory whatever its size; anything else is held in memory up to
// kHeldResponseFileLimit. A folder, a file that cannot be read, a refused
// text and one too large to hold are each an error, never a throw.
ResponseFileRead read_response_file(const std::string& path);
