// The install log: the line form, the log file and its refusals, and the
// disk that logs its files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/text/cp437.h"
#include "host/drives/host_disk.h"
#include "host/log/install_log.h"
#include "host/log/logfmt.h"
#include "host/log/logging_disk.h"
#include "host/signals/ending_signals.h"
#include "platform/ending_signal.h"
#include "support/faulty_disk.h"
#include "support/file_size_limit.h"
#include "support/log_reader.h"
#include "support/scratch_folder.h"

namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Logfmt, ValuesStandBareOrQuotedAndEscaped) {
  struct Case {
    std::string value;
    std::string want;
  };
  const Case cases[] = {
      {"C", "C"},
      {"A:\\VORLA\\VORLA.EXE", "A:\\VORLA\\VORLA.EXE"},  // a backslash alone needs no quotes
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"a=b", "\"a=b\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\ A", "\"C:\\\\ A\""},  // inside quotes the backslash is escaped
      {"x\ny\rz\t", "\"x\\ny\\rz\\t\""},
      {std::string("A:vorla.exe\0", 12), "\"A:vorla.exe\\x00\""},  // the copy names' NUL
      {"\x1b[2J", "\"\\x1b[2J\""},                                 // no escape reaches a terminal
      {"\x7f", "\"\\x7f\""},
      {"caf\xc3\xa9", "caf\xc3\xa9"},                              // UTF-8 stays as it is
      {"\xff\xfe", "\"\\xff\\xfe\""},                              // bytes that are no UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(logfmt_value(c.value), c.want) << c.want;
}

TEST(Logfmt, ProgramTextIsShownAsTheHostShowsCodePage437) {
  EXPECT_EQ(cp437_host_text("caf\x82"), "caf\xc3\xa9");      // 130 is é
  EXPECT_EQ(cp437_host_text("\xb0\xdb"), "\xe2\x96\x91\xe2\x96\x88");  // ░ █
  // Control codes stay bytes, so that the line escapes them rather than
  // showing a glyph that was never typed as one.
  EXPECT_EQ(logfmt_value(cp437_host_text("a\x01")), "\"a\\x01\"");
}

TEST(Logfmt, TheTimeIsIsoUtcWithMilliseconds) {
  struct Case {
    std::int64_t ms;  // since the epoch
    std::string want;
  };
  const Case cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1'798'115'222'123, "2026-12-24T12:27:02.123Z"},
      {1'798'115'222'999, "2026-12-24T12:27:02.999Z"},
      {-1, "1969-12-31T23:59:59.999Z"},  // the fraction counts up from the second before
      {951'782'400'000, "2000-02-29T00:00:00.000Z"},
      {1'709'251'199'999, "2024-02-29T23:59:59.999Z"},
      {4'107'542'400'000, "2100-03-01T00:00:00.000Z"},  // no 29 February in 2100
      {-2'208'988'800'000, "1900-01-01T00:00:00.000Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(iso_time_ms(system_clock::time_point(milliseconds(c.ms))), c.want);
  }
}

TEST(Logfmt, ALineIsTimeEventAndThePairsAndReadsBack) {
  const system_clock::time_point when(milliseconds(1'798'115'222'123));
  const std::vector<LogPair> pairs = {
      {"text", "Sample master copy - disk 1 of 1"}, {"quote", "\"a,b\""}, {"empty", ""},
      {"name", "C:\\VORLA\\VORLA.EXE"},           {"odd", std::string("\0\x1b\\\"=", 5)},
  };
  const std::string line = logfmt_line(when, "record", pairs);
  EXPECT_EQ(line.substr(0, 50), "time=2026-12-24T12:27:02.123Z event=record text=\"S");
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
  const std::optional<log_test::LogLine> read = log_test::read_log_line(line.substr(0, line.size() - 1));
  ASSERT_TRUE(read) << line;
  EXPECT_EQ(read->time, "2026-12-24T12:27:02.123Z");
  EXPECT_EQ(read->event, "record");
  EXPECT_EQ(read->fields, pairs);
}

// Any bytes at all, written as a value and read back, are the same bytes:
// nothing is lost, and nothing in a value can end the line or the pair.
TEST(Logfmt, AnyBytesReadBackAsThemselves) {
  std::mt19937 random(20261224);
  // Weighted toward the bytes that need care.
  const std::string awkward = std::string(" =\"\\\n\r\t\x7f\x1b\x80\xc3\xa9\xe2\x96") + std::string(1, '\0');
  for (int round = 0; round < 2000; ++round) {
    std::string value;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) {
      value += random() % 2 == 0 ? awkward[random() % awkward.size()] : static_cast<char>(random() % 256);
    }
    const std::string line = "time=t event=e v=" + logfmt_value(value) + " next=1";
    ASSERT_EQ(line.find('\n'), std::string::npos) << line;
    const std::optional<log_test::LogLine> read = log_test::read_log_line(line);
    ASSERT_TRUE(read) << line;
    ASSERT_EQ(read->fields.size(), 2u) << line;
    EXPECT_EQ(read->fields[0].second, value) << line;
    EXPECT_EQ(read->fields[1].second, "1") << line;
  }
}

struct InstallLogTest : ::testing::Test {
  files_test::ScratchFolder folder;
  fs::path path = folder.path() / "install.log";

  std::unique_ptr<InstallLog> open_log(const fs::path& p) {
    std::string error;
    std::unique_ptr<InstallLog> log = InstallLog::open(p.string(), error);
    EXPECT_TRUE(log) << error;
    return log;
  }
};

TEST_F(InstallLogTest, ALogThatCannotBeWrittenIsRefusedWithItsReason) {
  folder.put("readonly.log", "kept");
  fs::permissions(folder.path() / "readonly.log", fs::perms::owner_read | fs::perms::group_read);
  ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    std::string reason;
  };
  const Case cases[] = {
      {folder.path(), "is a folder"},
      {folder.path() / "missing" / "install.log", "its folder does not exist"},
      // Refused although root could write it: read-only is kept, as the drives keep it.
      {folder.path() / "readonly.log", "the file is read-only"},
      {folder.path() / "pipe", "nothing reads from it"},  // not a wait for a reader that never comes
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(InstallLog::open(c.path.string(), error), nullptr) << c.path;
    EXPECT_EQ(error, c.reason) << c.path;
  }
  EXPECT_EQ(file_text(folder.path() / "readonly.log"), "kept");
  EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

TEST_F(InstallLogTest, AnOldLogIsEmptiedAndEachEventStandsInTheFileAtOnce) {
  folder.put("install.log", "an old run's log\n");
  std::unique_ptr<InstallLog> log = open_log(path);
  EXPECT_EQ(file_text(path), "") << "emptied on open";
  log->record("stage", {LogField{"stage", "ask_display_type", LogText::host}});
  // Read while the log is still open: nothing waits in a buffer.
  std::string error;
  std::vector<log_test::LogLine> lines = log_test::read_log(file_text(path), error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(log_test::is_iso_time_ms(lines[0].time)) << lines[0].time;
  EXPECT_EQ(lines[0].get("stage"), "ask_display_type");
  log->record("answer", {LogField{"text", "y", LogText::cp437}});
  lines = log_test::read_log(file_text(path), error);
  EXPECT_EQ(log_test::event_names(lines), (std::vector<std::string>{"stage", "answer"}));
}

TEST_F(InstallLogTest, FieldsAreWrittenByTheirKind) {
  std::unique_ptr<InstallLog> log = open_log(path);
  log->set_host_paths([](std::string_view name) -> std::string {
    return name == "C:\\VORLA.EXE" ? "/disks/c/VORLA.EXE" : "";
  });
  log->record("fields", {
                            LogField{"text", "caf\x82 \"ok\"", LogText::cp437},
                            LogField{"folder", "/tmp/caf\xc3\xa9", LogText::host},
                            LogField{"name", "C:\\VORLA.EXE", LogText::dos_name},
                            LogField{"source", "A:\\NONE.DAT", LogText::dos_name},  // unresolved: no path
                            LogField{"k1", "y", LogText::key},
                            LogField{"k2", "\r", LogText::key},
                            LogField{"k3", std::string("\0;", 2), LogText::key},
                            LogField{"k4", "{", LogText::key},
                            LogField{"k5", " ", LogText::key},
                            number_field("n", -32768),
                        });
  std::string error;
  const std::vector<log_test::LogLine> lines = log_test::read_log(file_text(path), error);
  ASSERT_EQ(lines.size(), 1u) << error;
  const std::vector<std::pair<std::string, std::string>> want = {
      {"text", "caf\xc3\xa9 \"ok\""},
      {"folder", "/tmp/caf\xc3\xa9"},
      {"name", "C:\\VORLA.EXE"},
      {"path", "/disks/c/VORLA.EXE"},
      {"source", "A:\\NONE.DAT"},
      {"k1", "y"},
      {"k2", "{Enter}"},  // keys by their response-file names
      {"k3", "{F1}"},
      {"k4", "{{"},
      {"k5", " "},
      {"n", "-32768"},
  };
  EXPECT_EQ(lines[0].fields, want);
}

TEST_F(InstallLogTest, HeldLinesWaitForReleaseInTheirOrder) {
  std::unique_ptr<InstallLog> log = open_log(path);
  log->record("one", {});
  log->hold();
  log->record("two", {});
  log->record("three", {});
  std::string error;
  EXPECT_EQ(log_test::event_names(log_test::read_log(file_text(path), error)), std::vector<std::string>{"one"});
  log->release();
  log->record("four", {});
  EXPECT_EQ(log_test::event_names(log_test::read_log(file_text(path), error)),
            (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_TRUE(log->all_written());
  EXPECT_TRUE(log->is_log_file(path.string()));
  EXPECT_FALSE(log->is_log_file((folder.path() / "other").string()));
}

TEST_F(InstallLogTest, AFullDiskIsNoticed) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::unique_ptr<InstallLog> log = open_log("/dev/full");
  log->record("stage", {});
  EXPECT_FALSE(log->all_written());
}

TEST_F(InstallLogTest, ALineCutShortByAFullDiskIsCutBackToTheLastWholeLine) {
  std::unique_ptr<InstallLog> log = open_log(path);
  const std::string long_value(300, 'x');
  std::size_t whole_lines = 0;
  {
    // Room for a few lines: the one that crosses the limit is written in part.
    files_test::FileSizeLimit limit(1000);
    for (int i = 0; i < 6; ++i) {
      log->record("copy", {LogField{"dest", long_value, LogText::host}});
      if (log->all_written()) ++whole_lines;
    }
    EXPECT_FALSE(log->all_written());
    EXPECT_EQ(log->write_error(), EFBIG);
    // A short line still fits after the last whole one.
    log->record("end", {number_field("status", 0)});
  }
  const std::string text = file_text(path);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n') << "the last line is whole";
  std::string error;
  const std::vector<log_test::LogLine> lines = log_test::read_log(text, error);
  EXPECT_EQ(error, "");
  ASSERT_GE(whole_lines, 1u);
  ASSERT_EQ(lines.size(), whole_lines + 1);
  EXPECT_EQ(lines.back().event, "end");
  // Written on after the limit is gone, the log goes on from its last whole line.
  log->record("after", {});
  EXPECT_EQ(log_test::event_names(log_test::read_log(file_text(path), error)).back(), "after");
}

TEST_F(InstallLogTest, AReaderThatWentAwayEndsTheWritingWithoutEndingTheProgram) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string reader_end = "/proc/self/fd/" + std::to_string(fds[1]);
  std::unique_ptr<InstallLog> log = open_log(reader_end);
  ::close(fds[1]);
  ::close(fds[0]);  // the reader goes away
  void (*old)(int) = std::signal(SIGPIPE, SIG_IGN);
  log->record("stage", {});
  log->record("end", {});
  std::signal(SIGPIPE, old);
  EXPECT_FALSE(log->all_written());
  EXPECT_EQ(log->write_error(), EPIPE);
}

TEST_F(InstallLogTest, AReaderThatStopsReadingHoldsTheLogOnlyUntilAnEndingSignal) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::unique_ptr<InstallLog> log = open_log("/proc/self/fd/" + std::to_string(fds[1]));
  ::close(fds[1]);
  // The pipe fills and the line waits; once the pipe is seen full, SIGTERM
  // comes and ends the wait.
  const int capacity = ::fcntl(fds[0], F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  const std::string big(static_cast<std::size_t>(capacity) * 2, 'x');
  EndingSignalScope signals;
  std::thread signaller([&] {
    int queued = 0;
    while (::ioctl(fds[0], FIONREAD, &queued) == 0 && queued < capacity) std::this_thread::yield();
    std::raise(SIGTERM);
  });
  log->record("copy", {LogField{"dest", big, LogText::host}});
  signaller.join();
  EXPECT_EQ(ending_signal(), SIGTERM);
  forget_ending_signal();
  EXPECT_FALSE(log->all_written());
  EXPECT_EQ(log->write_error(), EINTR);
  ::close(fds[0]);
}

// Collects events as they come, for the disk that logs.
struct EventList : EventLog {
  struct Event {
    std::string name;
    std::map<std::string, std::string> fields;
  };
  void record(std::string_view event, const std::vector<LogField>& fields) override {
    Event e{std::string(event), {}};
    for (const LogField& f : fields) e.fields[f.key] = f.value;
    events.push_back(e);
  }
  std::vector<Event> events;
};

struct LoggingDiskTest : ::testing::Test {
  files_test::ScratchFolder a;
  HostDisk host{{DriveMount{'A', a.str(), false, false}}, 'A'};
  files_test::FaultyDisk faulty{host};
  EventList log;
  LoggingDisk disk{faulty, log};
};

TEST_F(LoggingDiskTest, EachFileOpenedAndClosedWithItsModeAndBytes) {
  a.put("IN.DAT", std::string(700, 'x'));
  DosHandle in = -1;
  DosHandle out = -1;
  ASSERT_EQ(disk.open_read("A:\\IN.DAT", in), DosError::none);
  ASSERT_EQ(disk.create("A:\\OUT.DAT", out), DosError::none);
  std::array<std::uint8_t, 512> buffer{};
  std::size_t count = 0;
  std::uint64_t total = 0;
  do {
    ASSERT_EQ(disk.read(in, buffer, count), DosError::none);
    total += count;
    std::size_t written = 0;
    ASSERT_EQ(disk.write(out, std::span<const std::uint8_t>(buffer.data(), count), written), DosError::none);
  } while (count > 0);
  ASSERT_EQ(total, 700u);
  EXPECT_EQ(disk.close(in), DosError::none);
  EXPECT_EQ(disk.close(out), DosError::none);

  ASSERT_EQ(log.events.size(), 4u);
  const std::vector<std::pair<std::string, std::map<std::string, std::string>>> want = {
      {"open", {{"name", "A:\\IN.DAT"}, {"mode", "input"}}},
      {"open", {{"name", "A:\\OUT.DAT"}, {"mode", "output"}}},
      {"close", {{"name", "A:\\IN.DAT"}, {"mode", "input"}, {"bytes", "700"}}},
      {"close", {{"name", "A:\\OUT.DAT"}, {"mode", "output"}, {"bytes", "700"}}},
  };
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(log.events[i].name, want[i].first) << i;
    EXPECT_EQ(log.events[i].fields, want[i].second) << i;
  }
}

TEST_F(LoggingDiskTest, RefusedCallsAreLoggedWithTheHostsAnswer) {
  a.put("IN.DAT", "abc");
  DosHandle h = -1;
  EXPECT_EQ(disk.open_read("A:\\NONE.DAT", h), DosError::file_not_found);
  faulty.fail(files_test::DiskService::write, 1, DosError::none);  // a short write: the disk is full
  ASSERT_EQ(disk.create("A:\\OUT.DAT", h), DosError::none);
  const std::array<std::uint8_t, 4> bytes{1, 2, 3, 4};
  std::size_t written = 0;
  EXPECT_EQ(disk.write(h, bytes, written), DosError::none);
  EXPECT_EQ(written, 2u);
  disk.discard(h);
  faulty.fail(files_test::DiskService::create, 2, DosError::write_protected);
  EXPECT_EQ(disk.create("A:\\OUT.DAT", h), DosError::write_protected);

  std::vector<std::string> got;
  for (const EventList::Event& e : log.events) {
    std::string line = e.name;
    for (const auto& [k, v] : e.fields) line += " " + k + "=" + v;
    got.push_back(line);
  }
  EXPECT_EQ(got, (std::vector<std::string>{
                     "open error=file_not_found mode=input name=A:\\NONE.DAT",
                     "open mode=output name=A:\\OUT.DAT",
                     "write error=disk_full name=A:\\OUT.DAT",
                     "discard bytes=2 mode=output name=A:\\OUT.DAT",  // dropped: the target keeps its old bytes
                     "open error=write_protected mode=output name=A:\\OUT.DAT",
                 }));
  EXPECT_FALSE(fs::exists(a.path() / "OUT.DAT"));
}

// A replacement that the host refuses says why in the host's own words, so
// a full disk reads differently from a folder that takes no new entry. The
// words come back with the call, through a disk in between as well.
TEST_F(LoggingDiskTest, AFullDiskIsLoggedWithTheHostsReason) {
  struct Case {
    const char* what;
    DosDisk* behind;
  };
  for (const Case& k : {Case{"on the host disk", &host}, Case{"through a disk in between", &faulty}}) {
    SCOPED_TRACE(k.what);
    log.events.clear();
    LoggingDisk real{*k.behind, log};
    DosHandle h = -1;
    ASSERT_EQ(real.create("A:\\BIG.DAT", h), DosError::none);
    const std::vector<std::uint8_t> bytes(64 * 1024, 7);
    std::size_t written = 0;
    DosError e = DosError::none;
    {
      files_test::FileSizeLimit limit(4096);
      e = real.write(h, bytes, written);
      if (e == DosError::none && written == bytes.size()) e = real.close(h), h = -1;
    }
    if (h != -1) real.discard(h);
    const auto refused = std::find_if(log.events.begin(), log.events.end(),
                                      [](const EventList::Event& ev) { return ev.fields.count("error") > 0; });
    ASSERT_NE(refused, log.events.end()) << "the full disk was never refused";
    EXPECT_EQ(refused->fields.at("error"), "disk_full");
    ASSERT_EQ(refused->fields.count("reason"), 1u);
    EXPECT_NE(refused->fields.at("reason").find("File too large"), std::string::npos) << refused->fields.at("reason");
    EXPECT_NE(refused->fields.at("reason").find("BIG.DAT"), std::string::npos) << refused->fields.at("reason");
    EXPECT_FALSE(fs::exists(a.path() / "BIG.DAT"));
  }
}

// A refusal by the DOS rules, not the host, has no reason to give.
TEST_F(LoggingDiskTest, ARefusalWithoutAHostReasonLogsNoReason) {
  LoggingDisk real{host, log};
  DosHandle h = -1;
  EXPECT_EQ(real.open_read("A:\\NONE.DAT", h), DosError::file_not_found);
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].fields.count("reason"), 0u) << log.events[0].fields.at("reason");
}

// The reason logged is the one of the call the log wraps: a call refused by
// a disk in between, after the host refused an earlier one, has none.
TEST_F(LoggingDiskTest, TheReasonIsTheWrappedCallsNotTheHostsLast) {
  a.put("IN.DAT", "abc");
  DosHandle h = -1;
  ASSERT_EQ(disk.create("A:\\BIG.DAT", h), DosError::none);
  const std::vector<std::uint8_t> bytes(64 * 1024, 7);
  std::size_t written = 0;
  DosResult host_refused = disk.write(h, bytes, written);
  {
    files_test::FileSizeLimit limit(4096);
    if (host_refused.ok()) host_refused = disk.close(h);
  }
  ASSERT_EQ(host_refused.error, DosError::disk_full);
  ASSERT_FALSE(host_refused.reason.empty()) << "the host refused and said why";
  faulty.fail(files_test::DiskService::open_read, 1, DosError::sharing_violation);
  EXPECT_EQ(disk.open_read("A:\\IN.DAT", h), DosError::sharing_violation);
  ASSERT_GE(log.events.size(), 2u);
  const EventList::Event& last = log.events.back();
  EXPECT_EQ(last.name, "open");
  EXPECT_EQ(last.fields.at("error"), "sharing_violation");
  EXPECT_EQ(last.fields.count("reason"), 0u) << "the earlier call's reason: " << last.fields.at("reason");
}

// The copy's progress needs the size through every disk in front of the host's.
TEST_F(LoggingDiskTest, TheSizeOfAnOpenFileIsPassedOn) {
  a.put("IN.DAT", std::string(700, 'x'));
  DosHandle in = -1;
  ASSERT_EQ(disk.open_read("A:\\IN.DAT", in), DosError::none);
  std::uint64_t size = 0;
  EXPECT_EQ(disk.get_size(in, size), DosError::none);
  EXPECT_EQ(size, 700u);
  EXPECT_EQ(disk.close(in), DosError::none);
}

}  // namespace
