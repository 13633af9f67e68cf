#pragma once
// The program as main runs it, with one seam for a build of the tests: a
// disk of its own in front of the host disk.

#include <functional>
#include <memory>

#include "platform/dos_disk.h"

// Makes the disk that stands in front of the host disk; empty: none.
using DiskInFront = std::function<std::unique_ptr<DosDisk>(DosDisk& host)>;

// Parses the host options, runs the dialogue, returns the exit status.
int program_main(int argc, char* argv[], const DiskInFront& in_front = {});
