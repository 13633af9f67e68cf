#pragma once
// A host file that the program writes at its end (--record, --screen-out).

#include <string>

// Writes text to path whole or not at all: it collects in a new file beside
// the target and replaces it only once complete, so a full disk leaves the
// old file as it was, or no file. A link is followed to its file unless
// another user could have planted it (output_place.h); a path that
// is no plain file (/dev/stdout, a pipe) cannot be replaced and takes the text,
// without waiting for a reader that is not there or past an ending signal.
// False, with the reason in reason when given, where it was not written.
bool write_whole_file(const std::string& path, const std::string& text, std::string* reason = nullptr);
