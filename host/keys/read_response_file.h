#pragma once
// A response file read from the host and parsed, or why it could not be.

#include <string>

#include "host/keys/key_script.h"

struct ResponseFileRead {
  KeyScript keys;
  std::string error;  // one line, without the file's name; empty when the keys are good
};

// Reads and parses the file at path. A folder, a file that cannot be read, a
// refused text and a file too large for the memory there is are each an
// error, never a throw. At its largest the memory taken is the text and its
// keys, which are never more bytes than the text.
ResponseFileRead read_response_file(const std::string& path);
