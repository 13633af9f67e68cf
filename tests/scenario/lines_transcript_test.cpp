// Whole runs through the line frontend in-process: the lines a user types,
// the transcript it prints (a golden file per path of the dialogue), the
// exit status, and the cells, files and records the same as the screen's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/exit_status.h"
#include "support/file_size_limit.h"
#include "support/golden_transcript.h"
#include "support/lines_run.h"
#include "support/sample_master.h"
#include "support/scenario.h"
#include "support/scratch_folder.h"

namespace {

using scenario::LinesRun;
using scenario::Machine;
using scenario::Outcome;

// The answers of a new installation on C in its root, colours 15 on 1,
// border 4, accent 14, as lines, and as the keys of a response file.
const std::string kNewInstallation = "y\nn\nc\n\n15\n1\n4\n14\ny\n";
const std::string kNewInstallationKeys = "y{Enter}n{Enter}c{Enter}15{Enter}1{Enter}4{Enter}14{Enter}y";

struct Case {
  const char* golden;                     // tests/scenario/golden/lines/<golden>.txt
  std::function<void(Machine&)> machine;  // drives and files beyond an empty drive A
  std::string typed;
  int status;
};

void master_and(Machine& m, std::initializer_list<char> drives) {
  scenario::put_master_copy(m);
  for (char d : drives) m.mount(d);
}

// An installed copy in C:\APP, and its data file and record.
void installed_copy(Machine& m) {
  master_and(m, {'C'});
  m.make_folder('C', "APP");
  m.put_file('C', "APP/VORLA.DAT", "INSTALLED\r\n1,1,1,1,1,1\r\n");
  ConfigRecord installed = scenario::master_record();
  installed.state_letter = "C";
  m.put_file('C', "APP/VEZOVODA.DAT", scenario::record_bytes(installed));
}

void check_plain_text(const std::string& transcript) {
  EXPECT_EQ(transcript.find('\x1b'), std::string::npos) << "no escape sequence";
  EXPECT_EQ(transcript.find('\r'), std::string::npos) << "no carriage return";
  EXPECT_EQ(transcript.find('\b'), std::string::npos) << "no cursor movement";
}

TEST(LinesTranscripts, EveryPathOfTheDialogueAsLines) {
  const std::vector<Case> cases = {
      {"new_installation_colour", [](Machine& m) { master_and(m, {'C'}); }, kNewInstallation, kExitNormal},
      // The bell, then the question again; the input ends at the next one.
      {"refused_display_answer", [](Machine& m) { master_and(m, {}); }, "x\ny\n", kExitKeysRanOut},
      {"redo_from_start", [](Machine& m) { master_and(m, {'C'}); }, "y\nn\nc\na,b\n\"a,b\"\n", kExitKeysRanOut},
      {"improper_drive", [](Machine& m) { master_and(m, {'C'}); }, "y\nn\nx\n\nc\n", kExitKeysRanOut},
      {"not_found", [](Machine&) {}, "y\n\n", kExitNotInstalled},
      // Nothing on B: return tries again, Q quits.
      {"open_error_retry_and_quit", [](Machine& m) { master_and(m, {'B'}); }, "y\ny\nb\n\ny\nb\nq\n",
       kExitNotInstalled},
      {"upgrade", installed_copy, "y\ny\nc\napp\n2\n4\n3\n12\ny\n", kExitNormal},
      {"untrapped_error_stop",
       [](Machine& m) {
         master_and(m, {'B'});
         m.put_file('B', "VORLA.DAT", "");
       },
       "y\ny\nb\n\n", 62},
      {"end_of_input_at_a_key", [](Machine& m) { master_and(m, {}); }, "y\n", kExitKeysRanOut},
      // From a pipe a Ctrl+C byte is the key, as in raw mode: the break stop.
      {"break_in_a_line", [](Machine& m) { master_and(m, {'C'}); }, "y\nn\nc\nap\x03\n\n", kExitBreak},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Machine machine;
    c.machine(machine);
    LinesRun lines(c.typed);
    const Outcome out = machine.run_with(lines);
    EXPECT_EQ(out.exit_status, c.status);
    check_plain_text(lines.transcript());
    EXPECT_TRUE(golden_lines::matches_golden_transcript(lines.transcript(), c.golden));
    if (c.status == kExitKeysRanOut) {
      EXPECT_EQ(out.complaints, (std::vector<std::string>{"no more keys: the input ended"}));
    }
  }
}

// A copy that fails shows its row as on the screen; the others go on.
TEST(LinesTranscripts, AFailedCopysRow) {
  Machine machine;
  master_and(machine, {'C'});
  machine.put_file('A', "VORLA.EXE", std::string(64 * 1024, 'V'), 1'000'000'100);
  LinesRun lines(kNewInstallation);
  Outcome out;
  {
    files_test::FileSizeLimit limit(16 * 1024);
    out = machine.run_with(lines);
  }
  EXPECT_EQ(out.exit_status, kExitCopyFailed);
  EXPECT_TRUE(golden_lines::matches_golden_transcript(lines.transcript(), "failed_copy"));
}

// The same answers typed as lines or pressed as keys: the same cells at the
// end, the same files, the same record of the keys.
TEST(LinesTranscripts, ARunOfLinesIsTheScreensRunToTheLastCell) {
  files_test::ScratchFolder outputs;
  struct Run {
    Outcome out;
    std::string record;
    std::string screen;
    std::string installed;
  };
  auto run = [&](bool as_lines) {
    Machine machine;
    master_and(machine, {'C'});
    machine.record_to(outputs.path() / "keys");
    machine.screen_out_to(outputs.path() / "screen");
    Run r;
    if (as_lines) {
      LinesRun lines(kNewInstallation);
      r.out = machine.run_with(lines);
    } else {
      r.out = machine.run(kNewInstallationKeys);
    }
    r.record = outputs.get("keys");
    r.screen = outputs.get("screen");
    for (const char* name : {"VORLA.EXE", "VEZOVODA.DAT", "PURNO.DAT", "VORLA.DAT"}) {
      r.installed += name + std::string(": ") + machine.read_file('C', name).value_or("(none)") + "\n";
    }
    r.installed += "A: " + machine.read_file('A', "VEZOVODA.DAT").value_or("(none)");
    return r;
  };
  const Run screen = run(false);
  const Run lines = run(true);
  EXPECT_EQ(screen.out.exit_status, 0);
  EXPECT_EQ(lines.out.exit_status, 0);
  EXPECT_EQ(lines.screen, screen.screen) << "--screen-out";
  EXPECT_EQ(lines.record, screen.record) << "--record";
  EXPECT_EQ(lines.installed, screen.installed);
  EXPECT_FALSE(lines.screen.empty());
}

// The man page's transcript (LINE MODE), as its roff source writes it: the
// lines after the command, "..." where lines are left out.
std::vector<std::string> man_page_transcript() {
  std::ifstream in(std::filesystem::path(VEZOVODA_SOURCE_DIR) / "man" / "vezovoda.1", std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t command = page.find("vezovoda \\-\\-drive A=/tmp/pc/A \\e\n");
  EXPECT_NE(command, std::string::npos) << "no transcript in the man page";
  if (command == std::string::npos) return {};
  std::istringstream lines(page.substr(command, page.find("\n.fi\n", command) - command));
  std::vector<std::string> out;
  std::string line;
  std::getline(lines, line);  // the command and its second line
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::string text;
    for (std::size_t at = 0; at < line.size(); ++at) {
      if (line.compare(at, 2, "\\-") == 0 || line.compare(at, 2, "\\&") == 0) {
        if (line[at + 1] == '-') text += '-';
        ++at;
        continue;
      }
      text += line[at];
    }
    out.push_back(text);
  }
  return out;
}

// The transcript the man page shows is what the sample master copy of the
// package gives to the answers piped in there.
TEST(LinesTranscripts, TheManPagesTranscriptIsTheSampleMastersRun) {
  Machine machine;
  files_test::copy_sample_master(machine.folder('A'));
  machine.mount('C');
  LinesRun lines(kNewInstallation);
  EXPECT_EQ(machine.run_with(lines).exit_status, kExitNormal);
  std::vector<std::string> printed;
  std::istringstream transcript(lines.transcript());
  for (std::string line; std::getline(transcript, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    printed.push_back(line);
  }
  const std::vector<std::string> shown = man_page_transcript();
  ASSERT_FALSE(shown.empty());
  std::size_t at = 0;
  bool skipping = false;
  for (const std::string& line : shown) {
    if (line == "...") {
      skipping = true;
      continue;
    }
    while (skipping && at < printed.size() && printed[at] != line) ++at;
    skipping = false;
    ASSERT_LT(at, printed.size()) << "the man page shows '" << line << "', past the transcript's end";
    EXPECT_EQ(printed[at], line) << "line " << at + 1 << " of the transcript:\n" << lines.transcript();
    ++at;
  }
}

}  // namespace
