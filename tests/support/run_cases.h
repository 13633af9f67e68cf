#pragma once
// The table of whole runs that answers files and dry runs are tried on:
// each run typed and the same run as answers, and what the drives hold
// after a run, to compare two runs by.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace scenario {

// Every file of every drive (A-D): its bytes, and its time where the run
// copied it (a file the run writes itself has the time of the run).
struct DriveFiles {
  std::map<std::string, std::string> bytes;
  std::map<std::string, std::filesystem::file_time_type> times;
  bool operator==(const DriveFiles&) const = default;
};
DriveFiles drive_files(const Machine& m);
// Every entry of every drive, folders too, with its bytes and time: what
// "nothing changed" compares.
std::vector<std::string> drive_entries(const Machine& m);

std::string file_text(const std::filesystem::path& path);

// A case: the machine, the keys a user types, the same run as answers (and
// the keys left for what a file cannot answer).
struct RunCase {
  const char* name;
  std::function<void(Machine&)> setup;  // drives and files besides the master copy
  std::string typed;
  std::string answers;
  std::string keys_after_answers;  // the second asking after a retry
  int status;
};

// New installations in colour and mono on A, B, the root of C and a
// directory of D, an upgrade, the open-error screen's quit and retry.
std::vector<RunCase> run_cases();

// The colours 2, 4, 3, 12 typed and confirmed.
extern const std::string kTypedColours;

}  // namespace scenario
