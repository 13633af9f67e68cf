// The install log of whole runs, field by field: a new installation, an
// upgrade in place, failed copies, the errors and the break.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos_disk.h"
#include "platform/ending_signal.h"
#include "support/faulty_disk.h"
#include "support/file_size_limit.h"
#include "support/log_reader.h"
#include "support/scenario.h"
#include "support/scratch_folder.h"

namespace {

using scenario::Machine;
using scenario::Outcome;
namespace fs = std::filesystem;

// Drives whole runs with scripted keys, reads back the log each one wrote and compares its lines
// with the expected text. The fixture holds the drives and the log file; log_lines turns the log
// into text that does not depend on the clock or on temporary folders, so it must be called after
// the run. The first test compares the complete log, while the others look for a stretch of it or
// for lines in a given order. Failures come from changed drives, a FaultyDisk put around the run's
// disk, a file size limit or a noted signal.
const std::string kColours = "15{Enter}1{Enter}1{Enter}14{Enter}y";

// The drives keep their contents from one run to the next within a test, so a test that loops over
// cases has to put the master copy back itself.
struct InstallLogRun : ::testing::Test {
  Machine machine;
  files_test::ScratchFolder logs;
  // Initialised from logs, so it has to be declared after it.
  fs::path log_file = logs.path() / "install.log";

  // The record SetUp puts on A; tests take expected sizes and carried values from it.
  ConfigRecord master = scenario::master_record();

  void SetUp() override {
    // The carried fields are changed before the master copy is written, so that drive A holds them
    // and they come back in the record lines.
    master.carried_number = -5;
    master.carried_text = "Master \"disk\" = 1";  // a text the log must quote
    scenario::put_master_copy(machine, master);
    machine.mount('C');
    machine.log_to(log_file);
  }
  // A test that stands in for a signal must not leave it to the next one.
  void TearDown() override { forget_ending_signal(); }

  // The log's lines, each as "event key=value ...": the time checked and
  // left out, a copy's milliseconds checked and shown as N, the drives'
  // folders shown as {A}, {C}, the log's own path as {log}, the working
  // folder as {cwd}.
  std::vector<std::string> log_lines() {
    std::ifstream in(log_file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const std::vector<log_test::LogLine> lines = log_test::read_log(text, error);
    // A reading error fails the test but does not end it, so the lines that were read are still
    // compared and shown.
    EXPECT_EQ(error, "");
    std::vector<std::string> out;
    std::string previous_time;
    for (const log_test::LogLine& line : lines) {
      EXPECT_TRUE(log_test::is_iso_time_ms(line.time)) << line.time;
      // Times in this fixed-width form sort as text in time order. Equal times are allowed, and
      // the first line is compared with an empty string, which is never greater.
      EXPECT_GE(line.time, previous_time) << "times run forward";
      previous_time = line.time;
      std::string shown = line.event;
      // Each field is taken as a copy, because value is rewritten below while the lines are const.
      for (auto [key, value] : line.fields) {
        if (key == "ms") {
          // The search for a non-digit also finds nothing in an empty value, so emptiness needs
          // its own check.
          EXPECT_FALSE(value.empty());
          EXPECT_EQ(value.find_first_not_of("0123456789"), std::string::npos) << value;
          value = "N";
        }
        // Only a leading folder is replaced: the folder of A followed by /VORLA.EXE becomes
        // {A}/VORLA.EXE. A value rewritten for A starts with a brace and is not matched again for
        // C.
        for (char drive : {'A', 'C'}) {
          const std::string folder = machine.folder(drive).string();
          if (value.starts_with(folder)) value = "{" + std::string(1, drive) + "}" + value.substr(folder.size());
        }
        if (value == log_file.string()) value = "{log}";
        // Tied to the cwd key, so that another field holding the same folder still shows its real
        // value.
        if (key == "cwd" && value == fs::current_path().string()) value = "{cwd}";
        // The value is shown as the reader returns it, without the log's quoting, so expected
        // lines carry a text such as Master "disk" = 1 bare.
        shown += " " + key + "=" + value;
      }
      out.push_back(shown);
    }
    return out;
  }
};

// Line by line, so that a failure names the first line that differs.
void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  // Runs to the longer of the two lists, so a missing or surplus line is reported as "(no line)".
  // It stops at the first difference because one inserted line shifts all that follow.
  for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    const std::string g = i < got.size() ? got[i] : "(no line)";
    const std::string w = i < want.size() ? want[i] : "(no line)";
    if (g != w) {
      ADD_FAILURE() << "line " << i + 1 << "\n got: " << g << "\nwant: " << w;
      return;
    }
  }
}

// The lines a copy of the master's name to C's root leaves: its two files and the copy.
std::vector<std::string> copy_lines(const std::string& name, int bytes) {
  const std::string src = "name=A:\\" + name + " path={A}/" + name;
  const std::string dst = "name=C:\\" + name + " path={C}/" + name;
  const std::string n = std::to_string(bytes);
  // The source closes before the destination, and the copy's own line follows both. One byte count
  // serves three lines, since a complete copy reads and writes the same amount.
  return {
      "open " + src + " mode=input",
      "open " + dst + " mode=output",
      "close " + src + " mode=input bytes=" + n,
      "close " + dst + " mode=output bytes=" + n,
      "copy source=A:\\" + name + " source_path={A}/" + name + " dest=C:\\" + name + " dest_path={C}/" + name +
          " bytes=" + n + " result=copied code=0 ms=N",
  };
}

// Lets fixed lines and the blocks from copy_lines stand together in one initialiser, in log order.
std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(InstallLogRun, ANewInstallationOnC) {
  // The c is taken as a single key, so the Enter after it is the answer to the directory question:
  // empty, which means the root.
  const Outcome out = machine.run("y{Enter}n{Enter}c{Enter}" + kColours);
  ASSERT_EQ(out.exit_status, 0);
  // What the record holds once the answers are in: the master's carried fields with the new drive
  // letter, monitor answer and colours.
  ConfigRecord installed = master;
  installed.state_letter = "C";
  installed.monitor_answer = "Y";
  installed.fg_color = 15;
  installed.bg_color = 1;
  installed.border_color = 1;
  installed.accent_color = 14;
  // The two sizes differ by one byte: the chosen colours 15, 1, 1 and 14 take six digits, the
  // reset colours 7, 0, 0 and 15 take five.
  const int record_size = static_cast<int>(scenario::record_bytes(installed).size());
  // The master's record has the reset record's fields already.
  const int reset_size = static_cast<int>(scenario::record_bytes(master).size());
  const std::string master_record = "name=A:\\VEZOVODA.DAT path={A}/VEZOVODA.DAT";
  // The order matters. The master's record on A is written with the choices before the copies, so
  // C receives them through the ordinary copy of VEZOVODA.DAT. That copy is then opened on C, and
  // only afterwards does A's record go back to its reset values, keeping the carried number and
  // text.
  const std::vector<std::string> want = joined({
      {
          std::string("start version=") + VEZOVODA_VERSION +
              " cwd={cwd} input=test log={log} current_drive=A drive_A={A} drive_C={C}",
          "stage stage=ask_display_type",
          "answer text=y",
          "stage stage=prepare_startup_screen",
          "stage stage=load_master_configuration",
          "open " + master_record + " mode=input",
          "close " + master_record + " mode=input bytes=" + std::to_string(scenario::record_bytes(master).size()),
          "stage stage=ask_existing_copy",
          "answer text=n",
          "stage stage=ask_new_drive",
          "answer key=c",
          "stage stage=ask_new_directory",
          "answer text=",
          "stage stage=start_color_selection",
          "stage stage=ask_foreground_color",
          "answer text=15",
          "stage stage=ask_background_color",
          "answer text=1",
          "stage stage=ask_border_color",
          "answer text=1",
          "stage stage=ask_accent_color",
          "answer text=14",
          "stage stage=confirm_colors",
          "answer key=y",
          "stage stage=transfer_and_complete",
          "open " + master_record + " mode=output",
          "close " + master_record + " mode=output bytes=" + std::to_string(record_size),
          "record " + master_record +
              " state_letter=C monitor_answer=Y reset_number=0 carried_number=-5 fg_color=15 bg_color=1"
              " border_color=1 accent_color=14 carried_text=Master \"disk\" = 1",
      },
      copy_lines("VORLA.EXE", 16),
      copy_lines("VEZOVODA.DAT", record_size),
      copy_lines("PURNO.DAT", 12),
      copy_lines("VORLA.DAT", 21),
      {
          "open name=C:\\VEZOVODA.DAT path={C}/VEZOVODA.DAT mode=input",
          "close name=C:\\VEZOVODA.DAT path={C}/VEZOVODA.DAT mode=input bytes=" + std::to_string(record_size),
          "open " + master_record + " mode=output",
          "close " + master_record + " mode=output bytes=" + std::to_string(reset_size),
          "record " + master_record +
              " state_letter=N monitor_answer=N reset_number=0 carried_number=-5 fg_color=7 bg_color=0"
              " border_color=0 accent_color=15 carried_text=Master \"disk\" = 1",
          "end status=0",
      },
  });
  // The complete log is compared, so a line the run adds fails the test just as a lost one does.
  expect_lines(log_lines(), want);
}

TEST_F(InstallLogRun, AnUpgradeInPlaceReadsTheInstalledFilesAndCopiesNoDataFile) {
  ConfigRecord installed = scenario::master_record();
  // These carried values differ from the master's -5 and quoted text, so the last record line
  // shows which of the two records they came from.
  installed.state_letter = "C";
  installed.carried_number = 77;
  installed.carried_text = "";
  // 24 bytes, the count expected at the close below: 11 for the first line and 13 for the second,
  // line ends included.
  machine.put_file('C', "VORLA.DAT", "INSTALLED\r\n1,1,1,1,1,1\r\n");
  machine.put_file('C', "VEZOVODA.DAT", scenario::record_bytes(installed));
  const Outcome out = machine.run("y{Enter}y{Enter}c{Enter}" + kColours);
  ASSERT_EQ(out.exit_status, 0);
  const std::vector<std::string> lines = log_lines();
  // Gives the log from the first line equal to the text up to its end. If there is no such line
  // the result is empty, and the size assertions below stop the test before anything is indexed.
  auto from = [&](const std::string& first) {
    const auto at = std::find(lines.begin(), lines.end(), first);
    EXPECT_NE(at, lines.end()) << first;
    return std::vector<std::string>(at, lines.end());
  };
  // The answers and the installed files' reads, as the stages take them.
  const std::vector<std::string> reads(
      {"stage stage=ask_existing_copy", "answer text=y", "stage stage=ask_existing_drive", "answer key=c",
       "stage stage=ask_existing_directory", "answer text=", "stage stage=read_installed_data",
       "open name=C:\\VORLA.DAT path={C}/VORLA.DAT mode=input"});
  const std::vector<std::string> after_copy = from("stage stage=ask_existing_copy");
  ASSERT_GE(after_copy.size(), reads.size());
  EXPECT_EQ(std::vector<std::string>(after_copy.begin(), after_copy.begin() + reads.size()), reads);
  // Element 0 is the stage line itself, so the three lines checked are the ones right after it.
  const std::vector<std::string> config = from("stage stage=read_installed_configuration");
  ASSERT_GE(config.size(), 4u);
  // The data file stays open until this stage closes it.
  EXPECT_EQ(config[1], "close name=C:\\VORLA.DAT path={C}/VORLA.DAT mode=input bytes=24");
  EXPECT_EQ(config[2], "open name=C:\\VEZOVODA.DAT path={C}/VEZOVODA.DAT mode=input");
  EXPECT_EQ(config[3], "close name=C:\\VEZOVODA.DAT path={C}/VEZOVODA.DAT mode=input bytes=" +
                           std::to_string(scenario::record_bytes(installed).size()));
  // Three copies, and the installed data file is neither copied nor written.
  std::vector<std::string> copies;
  for (const std::string& l : lines) {
    // Cut before the source path, so that only the source name is compared, in the order of
    // copying.
    if (l.starts_with("copy ")) copies.push_back(l.substr(0, l.find(" source_path")));
    // Opening, closing and discarding lines for output would all contain this text, so its absence
    // from every line shows that the file was never opened for writing.
    EXPECT_EQ(l.find("C:\\VORLA.DAT path={C}/VORLA.DAT mode=output"), std::string::npos) << l;
  }
  EXPECT_EQ(copies, (std::vector<std::string>{"copy source=A:\\VORLA.EXE", "copy source=A:\\VEZOVODA.DAT",
                                              "copy source=A:\\PURNO.DAT"}));
  ASSERT_GE(lines.size(), 2u);
  // The number 77 and the empty text read from C end up in the master's record on A, whose other
  // fields are reset.
  EXPECT_EQ(lines[lines.size() - 2],
            "record name=A:\\VEZOVODA.DAT path={A}/VEZOVODA.DAT state_letter=N monitor_answer=N reset_number=0"
            " carried_number=77 fg_color=7 bg_color=0 border_color=0 accent_color=15 carried_text=");
  EXPECT_EQ(lines.back(), "end status=0");
}

TEST_F(InstallLogRun, FailedCopiesSayWhyAndWhatWasLeft) {
  struct Case {
    const char* name;
    std::function<void(Machine&, files_test::FaultyDisk&)> arrange;
    std::vector<std::string> want;  // the lines of the PURNO.DAT copy
  };
  // A missing source fails at its own open, so the destination is never opened and the copy ends
  // with code 2. The short write leaves 6 of the 12 bytes: the source still closes at 12, but the
  // destination gets a discard line instead of a close, and the code is -1.
  const Case cases[] = {
      {"a missing source",
       [](Machine& m, files_test::FaultyDisk&) { fs::remove(m.folder('A') / "PURNO.DAT"); },
       {"open name=A:\\PURNO.DAT path={A}/PURNO.DAT mode=input error=file_not_found",
        "copy source=A:\\PURNO.DAT source_path={A}/PURNO.DAT dest=C:\\PURNO.DAT dest_path={C}/PURNO.DAT"
        " bytes=0 result=failed code=2 ms=N"}},
      {"a full destination",
       // After the master record's write and two copies', the third copy's
       // write: a short one, as a full disk gives.
       [](Machine&, files_test::FaultyDisk& d) { d.fail(files_test::DiskService::write, 4, DosError::none); },
       {"open name=A:\\PURNO.DAT path={A}/PURNO.DAT mode=input",
        "open name=C:\\PURNO.DAT path={C}/PURNO.DAT mode=output", "write name=C:\\PURNO.DAT path={C}/PURNO.DAT error=disk_full",
        "discard name=C:\\PURNO.DAT path={C}/PURNO.DAT mode=output bytes=6",
        "close name=A:\\PURNO.DAT path={A}/PURNO.DAT mode=input bytes=12",
        "copy source=A:\\PURNO.DAT source_path={A}/PURNO.DAT dest=C:\\PURNO.DAT dest_path={C}/PURNO.DAT"
        " bytes=6 result=failed code=-1 ms=N"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives outside the lambda because the run keeps using the disk through the returned
    // reference. It is filled inside because the disk it wraps exists only once the run hands it
    // over.
    std::optional<files_test::FaultyDisk> faulty;
    const Outcome out = machine.run("y{Enter}n{Enter}c{Enter}" + kColours, [&](DosDisk& d) -> DosDisk& {
      c.arrange(machine, faulty.emplace(d));
      return *faulty;
    });
    EXPECT_EQ(out.exit_status, 4);
    const std::vector<std::string> lines = log_lines();
    const auto first = std::find(lines.begin(), lines.end(), c.want.front());
    ASSERT_NE(first, lines.end()) << c.want.front();
    // The wanted lines must stand next to each other here, so enough of them must remain after the
    // first before the slice is taken.
    ASSERT_LE(c.want.size(), static_cast<std::size_t>(lines.end() - first));
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(c.want.size())), c.want);
    scenario::put_master_copy(machine);  // the next case starts whole again
  }
}

// A copy the host refused (here a file too large for the process's limit,
// as a full disk refuses it): its close line gives the host's own words.
TEST_F(InstallLogRun, AHostRefusalInAWholeRunGivesTheHostsReason) {
  // 100 KiB against a limit of 64 KiB, so the copy is refused partway through.
  machine.put_file('A', "VORLA.EXE", std::string(100 * 1024, 'V'));
  // Declared before the block so that the result is still there once the limit's scope has ended.
  Outcome out;
  {
    const files_test::FileSizeLimit limit(64 * 1024);  // the log and the records stay far below
    out = machine.run("y{Enter}n{Enter}c{Enter}" + kColours);
  }
  EXPECT_EQ(out.exit_status, 4);
  // The part written before the refusal must not stay on C.
  EXPECT_FALSE(fs::exists(machine.folder('C') / "VORLA.EXE"));
  const std::vector<std::string> lines = log_lines();
  // The refusal comes where the bytes met the limit: at a piece the host
  // copied itself, or at the close that wrote the last batched bytes.
  const auto refused = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    // A good copy's close line starts the same way, so the error field is needed to tell the
    // refusal. The mode keeps to the destination's side.
    return (l.starts_with("write name=C:\\VORLA.EXE path={C}/VORLA.EXE") ||
            l.starts_with("close name=C:\\VORLA.EXE path={C}/VORLA.EXE mode=output")) &&
           l.find(" error=") != std::string::npos;
  });
  ASSERT_NE(refused, lines.end());
  EXPECT_NE(refused->find(" error=disk_full reason="), std::string::npos) << *refused;
  // This is the host's text for EFBIG, the error of a write past the process's file size limit,
  // while error= gives the DOS name for the same refusal.
  EXPECT_NE(refused->find("VORLA.EXE: File too large"), std::string::npos) << *refused;
}

// A run ended by a signal in the middle of a copy: the log tells what was
// dropped and where it stopped; the end line is the program's, after it.
TEST_F(InstallLogRun, ASignalMidCopyLeavesTheCopysLineLastBeforeTheEnd) {
  // Forty pieces of 4096 bytes, long enough for the run to be stopped well inside the copy.
  machine.put_file('A', "VORLA.EXE", std::string(40 * 4096, 'V'), 1'000'000'100);
  std::optional<files_test::FaultyDisk> faulty;
  const Outcome out = machine.run("y{Enter}n{Enter}c{Enter}" + kColours, [&](DosDisk& d) -> DosDisk& {
    faulty.emplace(d).before_call = [](files_test::DiskService service, int n) {
      // Write 1 is the master's record, so write 20 carries piece 19 of this file. That write
      // still goes through and the copy stops after it: 19 times 4096 is the 77824 bytes in the
      // lines below. The signal is only noted, so the test process itself is not ended.
      if (service == files_test::DiskService::write && n == 20) note_ending_signal(SIGTERM);
    };
    return *faulty;
  });
  // 128 plus 15 gives the 143 of the end line.
  EXPECT_EQ(out.exit_status, 128 + SIGTERM);
  const std::vector<std::string> lines = log_lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[lines.size() - 4], "discard name=C:\\VORLA.EXE path={C}/VORLA.EXE mode=output bytes=77824");
  EXPECT_EQ(lines[lines.size() - 3], "close name=A:\\VORLA.EXE path={A}/VORLA.EXE mode=input bytes=77824");
  EXPECT_EQ(lines[lines.size() - 2],
            "copy source=A:\\VORLA.EXE source_path={A}/VORLA.EXE dest=C:\\VORLA.EXE dest_path={C}/VORLA.EXE"
            " bytes=77824 result=stopped signal=15 ms=N");
  EXPECT_EQ(lines.back(), "end status=143 message=ended by signal 15 (SIGTERM)");
  EXPECT_FALSE(fs::exists(machine.folder('C') / "VORLA.EXE"));
}

TEST_F(InstallLogRun, RunTimeErrorsAndTheBreakSayWhereAndWhoTookThem) {
  // The fault comes last and has an empty default, so cases without a disk fault can leave it out.
  struct Case {
    const char* name;
    std::string keys;
    std::function<void(Machine&)> arrange;
    std::vector<std::string> want;  // lines that must come in this order, others between them
    std::function<void(files_test::FaultyDisk&)> fault = {};
  };
  // The cases differ in who takes the error. The trap takes number 53 and the run goes on to a
  // screen. A copy into the absent C:\NONE merely fails with code -1, and it is the later
  // read-back that raises 76 and stops the program. A write-protect fault stops the run within the
  // copy, whose line then says stopped and comes before the error line.
  const Case cases[] = {
      {"the master record is missing: the trap takes it", "y{Enter}{Enter}",
       [](Machine& m) { fs::remove(m.folder('A') / "VEZOVODA.DAT"); },
       {"open name=A:\\VEZOVODA.DAT path={A}/VEZOVODA.DAT mode=input error=file_not_found",
        "error number=53 message=File not found where=load_master_configuration place=opening A:\\VEZOVODA.DAT"
        " taken_by=trap",
        "stage stage=show_not_found_screen", "answer key={Enter}"}},
      {"no such directory: the read-back stops the program", "y{Enter}n{Enter}cnone{Enter}" + kColours + "{Enter}",
       [](Machine&) {},
       {"copy source=A:\\VORLA.EXE source_path={A}/VORLA.EXE dest=C:\\NONE\\VORLA.EXE bytes=0 result=failed"
        " code=-1 ms=N",
        "open name=C:\\NONE\\VEZOVODA.DAT mode=input error=path_not_found",
        "error number=76 message=Path not found where=transfer_and_complete place=opening C:\\NONE\\VEZOVODA.DAT"
        " taken_by=stop"}},
      {"Ctrl+C at the first question", "ye{Ctrl+C}{Enter}", [](Machine&) {},
       {"stage stage=ask_display_type", "break where=ask_display_type"}},
      {"a disk fault in a copy: the copy's line, then the stop", "y{Enter}n{Enter}c{Enter}" + kColours + "{Enter}",
       [](Machine&) {},
       {"write name=C:\\VORLA.EXE path={C}/VORLA.EXE error=write_protected",
        "discard name=C:\\VORLA.EXE path={C}/VORLA.EXE mode=output bytes=0",
        "copy source=A:\\VORLA.EXE source_path={A}/VORLA.EXE dest=C:\\VORLA.EXE dest_path={C}/VORLA.EXE bytes=0"
        " result=stopped error=70 ms=N",
        "error number=70 message=Permission denied where=transfer_and_complete"
        " place=copying A:\\VORLA.EXE to C:\\VORLA.EXE taken_by=stop"},
       // The master record's write is the first; the first copy's the second.
       [](files_test::FaultyDisk& d) { d.fail(files_test::DiskService::write, 2, DosError::write_protected); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case removes VEZOVODA.DAT, so each case starts from a whole master copy.
    scenario::put_master_copy(machine);
    c.arrange(machine);
    std::optional<files_test::FaultyDisk> faulty;
    (void)machine.run(c.keys, [&](DosDisk& d) -> DosDisk& {
      faulty.emplace(d);
      // Calling an empty std::function throws, hence the test first.
      if (c.fault) c.fault(*faulty);
      return *faulty;
    });
    const std::vector<std::string> lines = log_lines();
    auto at = lines.begin();
    for (const std::string& w : c.want) {
      // Each search starts where the previous line was found, which enforces the order and lets
      // other lines stand between.
      at = std::find(at, lines.end(), w);
      ASSERT_NE(at, lines.end()) << "missing or out of order: " << w << "\nin:\n" << testing::PrintToString(lines);
    }
  }
}

}  // namespace
