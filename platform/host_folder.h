#pragma once

#include <string>

// True when path names an existing folder on the host (links followed).
bool is_host_folder(const std::string& path);
// The process's working folder, which relative --drive folders start from;
// empty when the host cannot say.
std::string working_folder();
