// The transfer as it reaches the screen while it runs, and an ending signal
// in the middle of it: what the user has seen at each disk call, and what
// the disks hold after a stop from outside.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/drives/host_disk.h"
#include "platform/ending_signal.h"
#include "platform/forwarding_disk.h"
#include "support/faulty_disk.h"
#include "support/scenario.h"

namespace {

using files_test::DiskService;
using files_test::FaultyDisk;
using scenario::cells_text;
using scenario::Machine;
using scenario::Outcome;

const std::string kNewInstallOnC = "y{Enter}n{Enter}c{Enter}2{Enter}4{Enter}3{Enter}12{Enter}y";
const std::string kNul(1, '\0');

// The screen as the display showed it when a source was opened.
struct Seen {
  std::string name;            // the DOS name opened for reading
  std::vector<std::string> rows;  // rows 1-16 as shown then
};

struct LiveTransferTest : ::testing::Test {
  Machine machine;
  std::vector<Seen> seen;

  void SetUp() override {
    machine.mount('C');
    scenario::put_master_copy(machine);
  }
  void TearDown() override { forget_ending_signal(); }

  // What was shown when name was opened for reading the last time.
  const Seen* at_open(const std::string& name) const {
    for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
      if (it->name == name) return &*it;
    }
    return nullptr;
  }
};

// Records the shown rows at each open_read by looking at the run's display.
class ScreenWatch final : public ForwardingDisk {
 public:
  ScreenWatch(DosDisk& inner, const Machine& machine, std::vector<Seen>& seen)
      : ForwardingDisk(inner), machine_(machine), seen_(seen) {}
  DosResult open_read(std::string_view n, DosHandle& h) override {
    Seen s{std::string(n), {}};
    for (int row = 1; row <= 16; ++row) s.rows.push_back(cells_text(machine_.running_display()->shown, row, 1, 80));
    seen_.push_back(std::move(s));
    return inner_.open_read(n, h);
  }

 private:
  const Machine& machine_;
  std::vector<Seen>& seen_;
};

// The report row of a copy as it stands from column 25.
std::string report(const std::string& name, bool copied) {
  return name + kNul + (copied ? " copied correctly." : " failed to copy correctly");
}

// The cells of row from column 25 on, as long as want.
std::string from_25(const std::string& row, const std::string& want) { return row.substr(24, want.size()); }

TEST_F(LiveTransferTest, EachReportRowIsOnTheScreenBeforeTheNextCopyAndTheFrameBeforeTheReadBack) {
  struct Case {
    const char* what;
    bool vorla_exe_fails;
  };
  for (const Case& c : {Case{"all copied", false}, Case{"the first copy failed", true}}) {
    SCOPED_TRACE(c.what);
    seen.clear();
    std::unique_ptr<FaultyDisk> faulty;
    std::unique_ptr<ScreenWatch> watch;
    const Outcome out = machine.run(kNewInstallOnC, [&](DosDisk& host) -> DosDisk& {
      faulty = std::make_unique<FaultyDisk>(host);
      // Write 1 is the installed record's; write 2 the first block of VORLA.EXE.
      if (c.vorla_exe_fails) faulty->fail(DiskService::write, 2, DosError::disk_full);
      watch = std::make_unique<ScreenWatch>(*faulty, machine, seen);
      return *watch;
    });
    EXPECT_EQ(out.exit_status, c.vorla_exe_fails ? 4 : 0);

    const Seen* exe = at_open("A:\\VORLA.EXE");
    ASSERT_NE(exe, nullptr);
    EXPECT_EQ(exe->rows[11].substr(24, 27), "Copying files to new drive.");
    EXPECT_EQ(exe->rows[12], std::string(80, ' ')) << "the clear is shown with it";
    const Seen* record = at_open("A:\\VEZOVODA.DAT");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(from_25(record->rows[12], report("A:vorla.exe", !c.vorla_exe_fails)),
              report("A:vorla.exe", !c.vorla_exe_fails));
    const Seen* purno = at_open("A:\\PURNO.DAT");
    ASSERT_NE(purno, nullptr);
    EXPECT_EQ(from_25(purno->rows[13], report("A:vezovoda.dat", true)), report("A:vezovoda.dat", true));
    const Seen* data = at_open("A:\\VORLA.DAT");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(from_25(data->rows[14], report("A:purno.dat", true)), report("A:purno.dat", true));
    // The read-back opens the copied record: by then the frame has replaced the reports.
    const Seen* read_back = at_open("C:\\VEZOVODA.DAT");
    ASSERT_NE(read_back, nullptr);
    EXPECT_EQ(read_back->rows[12].find("copied correctly"), std::string::npos);
    EXPECT_NE(read_back->rows[0], std::string(80, ' ')) << "the frame's top row";
  }
}

TEST_F(LiveTransferTest, AnEndingSignalMidCopyDropsThatCopyAndCopiesNothingMore) {
  machine.put_file('A', "VORLA.EXE", std::string(40 * 4096, 'V'), 1'000'000'100);
  // The copy collects in an unnamed file where the host makes one, else in
  // a named one beside the target, which the signal's end must remove too.
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "a named temporary file" : "an unnamed file");
    std::unique_ptr<FaultyDisk> faulty;
    const Outcome out = machine.run(kNewInstallOnC, [&](DosDisk& host) -> DosDisk& {
      if (named) dynamic_cast<HostDisk&>(host).use_named_temporaries();
      faulty = std::make_unique<FaultyDisk>(host);
      faulty->before_call = [](DiskService service, int n) {
        if (service == DiskService::write && n == 20) note_ending_signal(SIGTERM);
      };
      return *faulty;
    });
    forget_ending_signal();
    EXPECT_EQ(out.exit_status, 128 + SIGTERM);
    EXPECT_FALSE(out.overlay_left);
    EXPECT_EQ(cells_text(out.screen, 12, 25, 51), "Copying files to new drive.") << "the screen stays as it was";
    EXPECT_TRUE(std::filesystem::is_empty(machine.folder('C'))) << "nothing of the copy, nothing beside it";
    EXPECT_EQ(faulty->calls(DiskService::create), 2) << "the master record, then the one copy begun";
  }
}

// The record is written at its close, in one write: a signal then drops it,
// whether the next disk call stops (as the program's disk does once a signal
// is noted) or the disk would take every later call, so that only the drop
// keeps the old record.
TEST_F(LiveTransferTest, AnEndingSignalWhileARecordIsWrittenLeavesTheOldRecord) {
  struct Case {
    const char* what;
    std::function<void(DiskService, int)> before_call;
  };
  const Case cases[] = {
      {"met at the record's write only",
       [](DiskService service, int n) {
         if (service == DiskService::write && n == 1) throw EndingSignal{SIGINT};
       }},
      // The first create is the installed record's, over the master copy's.
      {"noted at the record's create",
       [](DiskService service, int n) {
         if (service == DiskService::create && n == 1) note_ending_signal(SIGINT);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> before = machine.read_file('A', "VEZOVODA.DAT");
    std::unique_ptr<FaultyDisk> faulty;
    const Outcome out = machine.run(kNewInstallOnC, [&](DosDisk& host) -> DosDisk& {
      faulty = std::make_unique<FaultyDisk>(host);
      faulty->before_call = c.before_call;
      return *faulty;
    });
    forget_ending_signal();
    EXPECT_EQ(out.exit_status, 128 + SIGINT);
    EXPECT_EQ(machine.read_file('A', "VEZOVODA.DAT"), before);
    EXPECT_EQ(faulty->open_handles(), 0) << "the record dropped, not left open";
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(machine.folder('A'))) {
      entries.push_back(e.path().filename().string());
    }
    EXPECT_EQ(entries.size(), 4u) << "the four master files and nothing beside them";
    EXPECT_TRUE(std::filesystem::is_empty(machine.folder('C')));
  }
}

}  // namespace
