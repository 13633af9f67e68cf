#pragma once

#include <string>

// True when path names an existing folder on the host (links followed).
bool is_host_folder(const std::string& path);
