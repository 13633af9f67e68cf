#pragma once
// Where a file the program writes outside its drives lands (--log,
// --record, --screen-out): the folder that holds it, opened, and its name
// there, found a part at a time by descriptors so that the calls that write
// it land where the check looked.
//
// A link is not followed where another user could have planted it: one
// owned by someone other than this process's user and root, in a folder
// that someone other than they may write (the host's protected_symlinks
// rule for sticky folders, applied to every folder whatever the host's
// setting). Root writing its log into a user's folder thus never writes
// through that user's link to a file of root's.

#include <sys/types.h>

#include <string>

#include "host/drives/folder_walk.h"

struct OutputPlace {
  FolderTrail trail;  // trail.fd() is the folder that holds the entry
  std::string name;   // the entry's name there ("." for a folder itself); no link
  bool magic = false;  // name is a /proc link (/dev/stdout's): only an open follows it
  int folder() const { return trail.fd(); }
};

// 0, or the host's errno, or kLinkNotFollowed; the entry itself may be missing.
int find_output_place(const std::string& path, OutputPlace& out);
// The rule above: may the link of owner in folder_fd be followed?
bool may_follow_link(int folder_fd, uid_t owner);
// A file written in place (the log) is not one with another name in a folder
// that others may write: that hard link could be theirs, to a file of ours
// (where the host lets a user link what it does not own). Asked of the file
// opened, so that no link made meanwhile slips past.
bool may_write_in_place(int folder_fd, int file_fd);
constexpr int kHardLinkNotWritten = -10;  // output_place_problem's word for the refusal above
// What a failure of find_output_place means, said to the user.
std::string output_place_problem(int error);
