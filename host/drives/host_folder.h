#pragma once

#include <string>

// True when path names an existing folder on the host (links followed).
bool is_host_folder(const std::string& path);
// The process's working folder, which relative --drive folders start from;
// empty when the host cannot say.
std::string working_folder();
// Why a file to be written at the end of a run cannot be, as far as can be
// told at its start ("a folder, not a file", "no such folder", a link that
// another user could have planted: output_place.h); empty when
// it may be. A typing mistake then costs nothing rather than the run's record.
std::string end_file_problem(const std::string& path);
