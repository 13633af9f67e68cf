#pragma once
// The program as main runs it, with one seam for a build of the tests: a
// disk of its own in front of the host disk.

#include "app/run_assembly.h"

// Parses the host options, runs the dialogue, returns the exit status.
int program_main(int argc, char* argv[], const DiskInFront& disk_in_front = {});
