#pragma once
// Whether a host path lands inside a folder, as a write to it would land:
// links followed (a link that points nowhere yet, to where its file would be
// made), ".." taken out, the folder itself counting as inside.

#include <string>

// True when writing path would touch the folder or anything under it.
bool lands_inside(const std::string& path, const std::string& folder);
