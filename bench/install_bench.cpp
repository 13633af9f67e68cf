// An interactive installation of a large VORLA.EXE typed at a terminal,
// against cp and sync of the same four files, interleaved run by run.
//   install_bench DRIVE_A DRIVE_C RUNS [SLOW_PROGRAM SLOW_DRIVE_A]
// Times the program from the confirming key to its exit, cp + sync from
// start to end; counts the bytes sent to the terminal while VORLA.EXE is
// copied. With SLOW_PROGRAM (the tests' build on a disk of 1 ms calls) one
// more installation from SLOW_DRIVE_A copies long enough for the progress
// to show, and its bytes per second are counted the same way.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"

namespace {

using e2e::PtyTerminal;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const char* const kFiles[] = {"VORLA.EXE", "VEZOVODA.DAT", "PURNO.DAT", "VORLA.DAT"};
const std::string kCopying = "Copying files to new drive.";
const std::string kExeReport = "A:vorla.exe  copied correctly.";

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void empty_folder(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  std::system(("sync '" + folder.string() + "'").c_str());
}

struct InstallRun {
  double seconds = 0;          // confirming key to exit
  double copy_seconds = 0;     // VORLA.EXE's copy, as seen on the terminal
  std::size_t copy_bytes = 0;  // sent to the terminal meanwhile
  bool progress_seen = false;  // its progress showed
  bool ok = false;
  double rate() const { return static_cast<double>(copy_bytes) / 1024.0 / std::max(copy_seconds, 1e-3); }
};

InstallRun install(const e2e::RunOptions& o, const fs::path& a, const fs::path& c) {
  PtyTerminal t(o);
  InstallRun run;
  const auto deadline = e2e::Deadline(std::chrono::minutes(5));
  if (!t.wait_for_key_wait()) return run;
  for (const char* keys : {"y\r", "n\r", "c", "\r", "2\r", "4\r", "3\r", "12\r"}) {
    for (const char* k = keys; *k != '\0'; ++k) t.type(std::string(1, *k));
  }
  if (!t.wait_for_text("Are the selected colors okay?")) return run;
  const auto start = Clock::now();
  t.send("y");
  if (!t.wait_for([&] { return t.text_at(12, 25, 27) == kCopying; }, deadline)) return run;
  const auto copy_start = Clock::now();
  const std::size_t bytes_start = t.bytes_received();
  // Until VORLA.EXE's report row shows; should the frame come in the same
  // read, the last look at the copy screen counts.
  auto copy_end = copy_start;
  std::size_t bytes_end = bytes_start;
  t.wait_for(
      [&] {
        const std::string row = t.text_at(13, 25, static_cast<int>(kExeReport.size()));
        if (row.find('%') != std::string::npos) run.progress_seen = true;
        if (row == kExeReport || t.text_at(12, 25, 27) != kCopying) return true;
        copy_end = Clock::now();
        bytes_end = t.bytes_received();
        return false;
      },
      deadline);
  if (t.text_at(13, 25, static_cast<int>(kExeReport.size())) == kExeReport) {
    copy_end = Clock::now();
    bytes_end = t.bytes_received();
  }
  run.copy_seconds = seconds(copy_end - copy_start);
  run.copy_bytes = bytes_end - bytes_start;
  const std::optional<int> status = t.wait_exit(deadline);
  run.seconds = seconds(Clock::now() - start);
  run.ok = status == 0 && fs::file_size(c / "VORLA.EXE") == fs::file_size(a / "VORLA.EXE");
  return run;
}

e2e::RunOptions options(const fs::path& a, const fs::path& c) {
  e2e::RunOptions o;
  o.arguments = {"--drive", "A=" + a.string(), "--drive", "C=" + c.string()};
  o.directory = a.string();
  return o;
}

double copy_and_sync(const fs::path& a, const fs::path& c) {
  std::string command = "cp";
  for (const char* name : kFiles) command += " '" + (a / name).string() + "'";
  command += " '" + c.string() + "/' && sync";
  for (const char* name : kFiles) command += " '" + (c / name).string() + "'";
  command += " '" + c.string() + "'";
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return seconds(Clock::now() - start);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: install_bench DRIVE_A DRIVE_C RUNS [SLOW_PROGRAM SLOW_DRIVE_A]\n");
    return 2;
  }
  const fs::path a = argv[1];
  const fs::path c = argv[2];
  const int runs = std::max(1, std::atoi(argv[3]));
  std::vector<double> program;
  std::vector<double> cp;
  double worst_rate = 0;
  for (int i = 0; i < runs; ++i) {
    empty_folder(c);
    const InstallRun run = install(options(a, c), a, c);
    if (!run.ok) {
      std::fprintf(stderr, "install_bench: the installation did not finish\n");
      return 1;
    }
    program.push_back(run.seconds);
    worst_rate = std::max(worst_rate, run.rate());
    std::printf("run %d: installation %.3f s (VORLA.EXE %.3f s, %zu bytes to the terminal, %.2f KiB/s%s)", i + 1,
                run.seconds, run.copy_seconds, run.copy_bytes, run.rate(), run.progress_seen ? ", progress" : "");
    empty_folder(c);
    const double cp_seconds = copy_and_sync(a, c);
    if (cp_seconds < 0) {
      std::fprintf(stderr, "install_bench: cp failed\n");
      return 1;
    }
    cp.push_back(cp_seconds);
    std::printf(", cp + sync %.3f s\n", cp_seconds);
  }
  const double ratio = median(program) / median(cp);
  std::printf("median installation %.3f s, cp + sync %.3f s, ratio %.3f (goal <= 1.1)\n", median(program),
              median(cp), ratio);
  bool slow_ok = true;
  if (argc == 6) {
    const fs::path slow_a = argv[5];
    empty_folder(c);
    e2e::RunOptions o = options(slow_a, c);
    o.program = argv[4];
    o.environment = {"VEZOVODA_SLOW_DISK_MS=1"};
    const InstallRun run = install(o, slow_a, c);
    slow_ok = run.ok && run.progress_seen;
    worst_rate = std::max(worst_rate, run.rate());
    std::printf("on a disk of 1 ms calls: VORLA.EXE %.3f s with its progress %s, %zu bytes to the terminal, %.2f KiB/s\n",
                run.copy_seconds, run.progress_seen ? "shown" : "NOT SEEN", run.copy_bytes, run.rate());
    empty_folder(c);
  }
  std::printf("terminal output while copying: at most %.2f KiB per second (goal < 4)\n", worst_rate);
  return ratio <= 1.1 && worst_rate < 4.0 && slow_ok ? 0 : 1;
}
