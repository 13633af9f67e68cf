/*
 * Exercises the disk that serves DOS names from host folders, using real files, links, owners and
 * processes. Most tests fill a scratch folder, mount it as a drive, work through read_all and
 * write_file or the handle calls themselves, and then look at the folder directly. The rule behind
 * many of them is that a created file takes its name only when close succeeds, so until then the
 * old file stands and a discard leaves no trace. Later tests use child processes, a hook that
 * changes the folder in the middle of a call, and two disks on one folder to check links, drive
 * locks and leftover files.
 */
#include "host/drives/host_disk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "host/signals/ending_signals.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using files_test::ScratchFolder;

// A view of the same bytes without a copy, so the text must last as long as the call that uses it.
std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Reads the whole file through the disk; the error of the first failing call.
DosError read_all(DosDisk& disk, std::string_view name, std::string& out) {
  DosHandle h = -1;
  if (const DosError e = disk.open_read(name, h); e != DosError::none) return e;
  out.clear();
  std::uint8_t buffer[700];
  for (;;) {
    std::size_t n = 0;
    if (const DosError e = disk.read(h, buffer, n); e != DosError::none) return e;
    // Only a count of zero ends the loop; a short read is simply added. A file of 1500 bytes that
    // is read in full blocks comes as 700, 700, 100 and 0.
    if (n == 0) break;
    out.append(reinterpret_cast<const char*>(buffer), n);
  }
  return disk.close(h);
}

// Takes a file through create, write and close, and gives back the first failure. A failed write
// is discarded so that the target keeps its old contents; the result of close is passed on because
// close is the step that puts the new file in place.
DosResult write_file(DosDisk& disk, std::string_view name, std::string_view contents) {
  DosHandle h = -1;
  if (DosResult e = disk.create(name, h); !e.ok()) return e;
  std::size_t n = 0;
  if (DosResult e = disk.write(h, bytes_of(contents), n); !e.ok()) {
    disk.discard(h);
    return e;
  }
  return disk.close(h);
}

struct HostDiskTest : ::testing::Test {
  ScratchFolder a;
  // Never mounted: it stands for the host beyond the drive, which links in the tests below point
  // to.
  ScratchFolder outside;
  HostDisk disk{{DriveMount{'A', a.str()}}, 'A'};
};

TEST_F(HostDiskTest, FilesAreTheEntriesTheResolverNames) {
  a.put("Games/Vorla.Exe", "program");
  std::string got;
  EXPECT_EQ(read_all(disk, "A:\\GAMES\\VORLA.EXE", got), DosError::none);
  EXPECT_EQ(got, "program");
  // An entry that exists is given in its own spelling, a new name keeps its DOS spelling under the
  // real folder's, and a name in a folder that does not exist gives an empty path.
  EXPECT_EQ(disk.host_path("A:\\GAMES\\VORLA.EXE"), (a.path() / "Games" / "Vorla.Exe").string());
  EXPECT_EQ(disk.host_path("A:\\GAMES\\NEW.DAT"), (a.path() / "Games" / "NEW.DAT").string());
  EXPECT_EQ(disk.host_path("A:\\NODIR\\NEW.DAT"), "");
  // The DOS bytes 82 and E1 become the UTF-8 pairs C3 A9 and C3 9F in the host's name.
  EXPECT_EQ(write_file(disk, "A:\\\x82T\x82.\xE1", "x"), DosError::none);
  EXPECT_TRUE(a.has("\xC3\xA9T\xC3\xA9.\xC3\x9F")) << "a new name in UTF-8";
}

TEST_F(HostDiskTest, AReplacementWritesToTheEntryMeantAndOnlyToIt) {
  const std::vector<std::string> entries{"README.TXT", "ReadMe.txt", "readme.txt"};
  // Three names that differ only in case, each file holding its own name, so a write that reached
  // the wrong one would show. The entry spelled exactly as the DOS name is the one replaced.
  for (const std::string& e : entries) a.put(e, e);
  ASSERT_EQ(write_file(disk, "A:\\README.TXT", "new"), DosError::none);
  EXPECT_EQ(a.get("README.TXT"), "new");
  EXPECT_EQ(a.get("ReadMe.txt"), "ReadMe.txt");
  EXPECT_EQ(a.get("readme.txt"), "readme.txt");
  EXPECT_EQ(a.entries(), entries);
}

TEST_F(HostDiskTest, NewFilesTakeTheDosNameAndReplacedOnesKeepTheirSpelling) {
  a.put("vorla.dat", "old");
  ASSERT_EQ(write_file(disk, "A:\\VORLA.DAT", "new"), DosError::none);
  ASSERT_EQ(write_file(disk, "A:\\PURNO.DAT", "fresh"), DosError::none);
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"PURNO.DAT", "vorla.dat"}));
  EXPECT_EQ(a.get("vorla.dat"), "new");
}

TEST_F(HostDiskTest, RefusalsCarryTheirDosErrors) {
  a.put("file.txt", "x");
  a.make_folder("dir");
  struct Case {
    std::string name;
    DosError open_error;
    DosError create_error;
  };
  // The two columns part only for a missing file in a folder that exists: it cannot be opened, but
  // it can be created. A file used as a folder counts as a path that is not found, and a folder
  // used as a file is denied.
  const Case cases[] = {
      {"A:\\MISSING.TXT", DosError::file_not_found, DosError::none},
      {"A:\\NODIR\\FILE.TXT", DosError::path_not_found, DosError::path_not_found},
      {"A:\\FILE.TXT\\X", DosError::path_not_found, DosError::path_not_found},
      {"A:\\DIR", DosError::access_denied, DosError::access_denied},
      {"A:\\", DosError::access_denied, DosError::access_denied},
      {"A:\\..\\X", DosError::path_not_found, DosError::path_not_found},
      {"B:\\FILE.TXT", DosError::invalid_drive, DosError::invalid_drive},
  };
  for (const Case& c : cases) {
    DosHandle h = -1;
    EXPECT_EQ(disk.open_read(c.name, h), c.open_error) << c.name;
    if (c.open_error == DosError::none) disk.close(h);
    const DosError e = disk.create(c.name, h);
    EXPECT_EQ(e, c.create_error) << c.name;
    // Discarded rather than closed, because a close would give MISSING.TXT its name and the check
    // below expects nothing new.
    if (e == DosError::none) disk.discard(h);
  }
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"dir", "file.txt"})) << "nothing created";
}

TEST_F(HostDiskTest, AReadOnlyFileRefusesCreateAndKeepsItsContents) {
  a.put("LOCKED.DAT", "keep");
  // No write bit is left, and the refusal must come from create itself, before any bytes are
  // handed over.
  fs::permissions(a.path() / "LOCKED.DAT", fs::perms::owner_read | fs::perms::group_read);
  DosHandle h = -1;
  EXPECT_EQ(disk.create("A:\\LOCKED.DAT", h), DosError::access_denied);
  EXPECT_EQ(a.get("LOCKED.DAT"), "keep");
  EXPECT_EQ(a.entries().size(), 1u);
}

TEST(HostDisk, DrivesWithoutADisketteOrWriteProtectedOrMissingFolder) {
  ScratchFolder ro;
  ro.put("VORLA.EXE", "program");
  // A is write-protected, B has no diskette, and C is mounted on a folder that does not exist. B
  // and C answer alike, with drive_not_ready.
  HostDisk disk({DriveMount{'A', ro.str(), true}, DriveMount{'B', "", false, true},
                 DriveMount{'C', ro.str() + "/gone"}},
                'A');
  std::string got;
  EXPECT_EQ(read_all(disk, "A:\\VORLA.EXE", got), DosError::none) << "reading is allowed";
  EXPECT_EQ(write_file(disk, "A:\\VORLA.EXE", "x"), DosError::write_protected);
  EXPECT_EQ(write_file(disk, "A:\\NEW.DAT", "x"), DosError::write_protected);
  EXPECT_EQ(read_all(disk, "B:\\VORLA.EXE", got), DosError::drive_not_ready);
  EXPECT_EQ(write_file(disk, "B:\\NEW.DAT", "x"), DosError::drive_not_ready);
  EXPECT_EQ(read_all(disk, "C:\\VORLA.EXE", got), DosError::drive_not_ready);
  EXPECT_EQ(ro.entries(), (std::vector<std::string>{"VORLA.EXE"}));
  EXPECT_EQ(ro.get("VORLA.EXE"), "program");
  EXPECT_EQ(disk.current_directory('B'), "\\") << "an empty drive still exists";
  // D was never mounted, so it has no current directory at all, unlike B, whose drive is there but
  // empty.
  EXPECT_EQ(disk.current_directory('D'), std::nullopt);
}

TEST_F(HostDiskTest, TheTargetChangesOnlyWhenCloseSucceeds) {
  a.put("VEZOVODA.DAT", "old contents");
  DosHandle h = -1;
  ASSERT_EQ(disk.create("A:\\VEZOVODA.DAT", h), DosError::none);
  std::size_t n = 0;
  ASSERT_EQ(disk.write(h, bytes_of("new"), n), DosError::none);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(a.get("VEZOVODA.DAT"), "old contents") << "not before close";
  ASSERT_EQ(disk.close(h), DosError::none);
  EXPECT_EQ(a.get("VEZOVODA.DAT"), "new");
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"VEZOVODA.DAT"}));
  const fs::perms p = fs::status(a.path() / "VEZOVODA.DAT").permissions();
  // The replacement gets ordinary permissions: its owner may write to it and others may not.
  EXPECT_EQ(p & fs::perms::others_write, fs::perms::none);
  EXPECT_NE(p & fs::perms::owner_write, fs::perms::none);
}

// The folder a closed file took its name in is the one flushed, even once
// that folder has moved; any other name's folder is found as it stands.
TEST_F(HostDiskTest, SyncNameFlushesTheFolderTheNameWasTakenIn) {
  fs::create_directory(a.path() / "SUB");
  ASSERT_EQ(write_file(disk, "A:\\SUB\\FILE.DAT", "bytes"), DosError::none);
  // After this the DOS name leads nowhere, so the sync below can succeed only through the folder
  // remembered from the close.
  fs::rename(a.path() / "SUB", a.path() / "MOVED");
  EXPECT_EQ(disk.sync_name("A:\\SUB\\FILE.DAT"), DosError::none) << "the folder it was named in";
  EXPECT_EQ(a.get("MOVED/FILE.DAT"), "bytes");
  struct Case {
    const char* name;
    DosError want;
  };
  // The order of the rows matters: the first repeats the name just flushed, and path_not_found
  // shows that the remembered folder served once and was then dropped.
  const Case cases[] = {
      {"A:\\SUB\\FILE.DAT", DosError::path_not_found},  // flushed once already: found anew, and gone
      {"A:\\MOVED\\FILE.DAT", DosError::none},
      {"A:\\NEVER.DAT", DosError::none},  // a folder that stands, whatever its files
      {"A:\\NODIR\\X.DAT", DosError::path_not_found},
      {"E:\\X.DAT", DosError::invalid_drive},
  };
  for (const Case& k : cases) EXPECT_EQ(disk.sync_name(k.name), k.want) << k.name;
}

TEST_F(HostDiskTest, NoTemporaryFileOutlivesDiscardOrTheDisk) {
  a.put("A.DAT", "old");
  DosHandle h = -1;
  // First a disk of its own, gone with a file never closed (and its drive
  // lock, which the fixture's disk then takes).
  {
    HostDisk other({DriveMount{'A', a.str()}}, 'A');
    ASSERT_EQ(other.create("A:\\B.DAT", h), DosError::none);
    std::size_t n = 0;
    ASSERT_EQ(other.write(h, bytes_of("never closed"), n), DosError::none);
  }
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"A.DAT"}));
  ASSERT_EQ(disk.create("A:\\A.DAT", h), DosError::none);
  disk.discard(h);
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"A.DAT"}));
  EXPECT_EQ(a.get("A.DAT"), "old");
}

// True when the host can make a file without a name in folder.
bool makes_unnamed_files(const ScratchFolder& folder) {
  // O_TMPFILE is given the folder, not a file name, and makes a file without an entry in it, so
  // closing the descriptor leaves nothing behind. Where the file system does not support this, the
  // open fails.
  const int fd = ::open(folder.str().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

TEST_F(HostDiskTest, AProcessThatDiesWhileWritingLeavesNoFileBehind) {
  // With a named temporary file, a process that dies would leave that file in the folder, so the
  // test holds only where unnamed files can be made.
  if (!makes_unnamed_files(a)) GTEST_SKIP() << "the host cannot make unnamed files here";
  a.put("OLD.DAT", "old");
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Killed in the middle of two writes: no destructor, no close runs.
    HostDisk d({DriveMount{'A', a.str()}}, 'A');
    for (const char* name : {"A:\\OLD.DAT", "A:\\NEW.DAT"}) {
      DosHandle h = -1;
      std::size_t n = 0;
      // _exit runs no destructors, neither the disk's nor those of the fixture the child got
      // through fork. Status 1 means a create or write failed, 2 that a file showed while it was
      // being written, and 0 that only OLD.DAT was to be seen.
      if (d.create(name, h) != DosError::none || d.write(h, bytes_of("half"), n) != DosError::none) {
        ::_exit(1);
      }
    }
    ::_exit(a.entries() == std::vector<std::string>{"OLD.DAT"} ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "nothing shows while writing";
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"OLD.DAT"}));
  EXPECT_EQ(a.get("OLD.DAT"), "old");
}

TEST_F(HostDiskTest, AReplacedFileKeepsWhoMayReadItAndNoneGetsOthersWrite) {
  using fs::perms;
  struct Case {
    const char* what;
    perms before;  // none: there is no file yet
    perms after;   // the bits that must be set (others_write and the set-id bits never)
  };
  // In octal, 0600 and 0740 stay as they are, while 0777 becomes 0775: only the others' write bit
  // is taken away.
  const Case cases[] = {
      {"a private file stays private", perms::owner_read | perms::owner_write,
       perms::owner_read | perms::owner_write},
      {"the owner's execute bit stays", perms::owner_all | perms::group_read,
       perms::owner_all | perms::group_read},
      {"writable by all loses others' write", perms::all, perms::all & ~perms::others_write},
      {"a new file", perms::none, perms::owner_read | perms::owner_write},
  };
  for (const Case& c : cases) {
    // A folder of its own for each row, since they all use the name F.DAT.
    ScratchFolder folder;
    if (c.before != perms::none) {
      folder.put("F.DAT", "old");
      fs::permissions(folder.path() / "F.DAT", c.before);
    }
    HostDisk d({DriveMount{'A', folder.str()}}, 'A');
    ASSERT_EQ(write_file(d, "A:\\F.DAT", "new"), DosError::none) << c.what;
    const perms got = fs::status(folder.path() / "F.DAT").permissions();
    // A replaced file must match bit for bit. The bits of a new file are not fixed here beyond two
    // points: the owner can read and write it, and neither group nor others can write to it.
    if (c.before != perms::none) {
      EXPECT_EQ(got, c.after) << c.what;
    } else {
      EXPECT_EQ(got & c.after, c.after) << c.what;
      EXPECT_EQ(got & (perms::others_write | perms::group_write), perms::none) << c.what;
    }
    EXPECT_EQ(folder.get("F.DAT"), "new") << c.what;
  }
}

// Owners that no account of the test machine has.
constexpr uid_t kOtherUser = 12345;
constexpr gid_t kOtherGroup = 12346;

struct Owner {
  uid_t uid;
  gid_t gid;
  friend bool operator==(const Owner&, const Owner&) = default;
};

Owner owner_of(const fs::path& path) {
  // lstat looks at the entry itself. Had ALIAS.DAT stayed a link, this would show the link's own
  // owner and not its target's, and the comparison would fail.
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return Owner{st.st_uid, st.st_gid};
}

void give(const fs::path& path, Owner owner) {
  // lchown changes the entry itself and does not follow a link. A failed ASSERT leaves only this
  // helper, so the calling test would go on.
  ASSERT_EQ(::lchown(path.c_str(), owner.uid, owner.gid), 0) << path;
}

TEST_F(HostDiskTest, AReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  a.put("THEIRS.DAT", "old");
  give(a.path() / "THEIRS.DAT", {kOtherUser, kOtherGroup});
  // A link inside the drive is replaced by a plain file that keeps its target's owner.
  a.put("TARGET.DAT", "target");
  give(a.path() / "TARGET.DAT", {kOtherUser, kOtherGroup});
  // Made by root, so the link's own owner is root while its target belongs to the other user; the
  // replacement must take the target's.
  fs::create_symlink(a.path() / "TARGET.DAT", a.path() / "ALIAS.DAT");
  for (const char* name : {"THEIRS.DAT", "ALIAS.DAT"}) {
    ASSERT_EQ(write_file(disk, std::string("A:\\") + name, "new"), DosError::none) << name;
    EXPECT_EQ(owner_of(a.path() / name), (Owner{kOtherUser, kOtherGroup})) << name;
    EXPECT_EQ(a.get(name), "new");
  }
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"ALIAS.DAT", "TARGET.DAT", "THEIRS.DAT"}));
}

TEST_F(HostDiskTest, ANewFileMadeByRootTakesItsFoldersOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files for another user";
  a.make_folder("HOME");
  give(a.path() / "HOME", {kOtherUser, kOtherGroup});
  // Run as root, yet the new file must belong to the folder it is made in and not to the process
  // that made it.
  ASSERT_EQ(write_file(disk, "A:\\HOME\\NEW.DAT", "new"), DosError::none);
  EXPECT_EQ(owner_of(a.path() / "HOME" / "NEW.DAT"), (Owner{kOtherUser, kOtherGroup}));
  ASSERT_EQ(write_file(disk, "A:\\ROOTS.DAT", "new"), DosError::none);
  EXPECT_EQ(owner_of(a.path() / "ROOTS.DAT"), owner_of(a.path())) << "the drive's own folder";
}

// Runs body in a child process as kOtherUser, who owns nothing but what the
// test gives it; the child's exit status (body's result), or -1.
int as_other_user(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == -1) return -1;
  if (child == 0) {
    // The order is required: groups first, then the group id, and the user id last, because once
    // root is given up the other two calls would be refused. Status 100 marks a failure here,
    // apart from the small numbers the bodies return.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(HostDiskTest, WhereTheHostRefusesTheOwnerTheReplacementIsTheWritersAsBefore) {
  if (::geteuid() != 0) GTEST_SKIP() << "the test makes a user who may not give files away";
  // The drive's folder is the user's; the file in it another's, writable.
  give(a.path(), {kOtherUser, kOtherUser});
  a.put("OTHERS.DAT", "old");
  fs::permissions(a.path() / "OTHERS.DAT", fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::group_read | fs::perms::others_read);
  // The owner is 12346 and the group 12346, both different from the 12345 that the child runs as,
  // so a kept owner and a lost one cannot be confused.
  give(a.path() / "OTHERS.DAT", {kOtherUser + 1, kOtherGroup});
  const int status = as_other_user([&] {
    // Built inside the child, after the change of user, so the disk works with that user's rights
    // from the start.
    HostDisk d({DriveMount{'A', a.str()}}, 'A');
    return write_file(d, "A:\\OTHERS.DAT", "new") == DosError::none ? 0 : 1;
  });
  EXPECT_EQ(status, 0) << "the replacement does not fail for it";
  EXPECT_EQ(a.get("OTHERS.DAT"), "new");
  // The user may not give files away, so the new file keeps its maker's ids, 12345 for both, and
  // the write succeeds all the same.
  EXPECT_EQ(owner_of(a.path() / "OTHERS.DAT"), (Owner{kOtherUser, kOtherUser}));
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"OTHERS.DAT"}));
}

TEST_F(HostDiskTest, AWritableFileInAFolderTheUserCannotWriteIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "the test makes a user without write permission on the folder";
  // The replacement needs a new entry in the folder, which the user may not
  // make, although it could write over the file itself.
  a.put("MINE.DAT", "old");
  give(a.path() / "MINE.DAT", {kOtherUser, kOtherUser});
  // Mode 0755 on a folder that root owns: the other user can enter and list it but cannot add an
  // entry.
  fs::permissions(a.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  // Put together before the fork, so the child compares with a finished text and reports through
  // its status alone. The path is made canonical because the reason names the resolved folder.
  const std::string want =
      "create a file beside " + (fs::canonical(a.path()) / "MINE.DAT").string() + ": " + std::strerror(EACCES);
  const int status = as_other_user([&] {
    HostDisk d({DriveMount{'A', a.str()}}, 'A');
    DosHandle h = -1;
    const DosResult r = d.create("A:\\MINE.DAT", h);
    if (r.error != DosError::access_denied) return 1;
    return r.reason == want ? 0 : 2;
  });
  EXPECT_EQ(status, 0) << "1: not refused; 2: not the reason " << want;
  EXPECT_EQ(a.get("MINE.DAT"), "old");
}

TEST_F(HostDiskTest, AReasonOnlyForAHostCallThatFailed) {
  a.put("LOCKED.DAT", "keep");
  fs::permissions(a.path() / "LOCKED.DAT", fs::perms::owner_read);
  DosHandle h = -1;
  DosResult r = disk.create("A:\\NODIR\\NEW.DAT", h);
  ASSERT_EQ(r.error, DosError::path_not_found);
  EXPECT_EQ(r.reason, "") << "a name that leads nowhere is no host failure";
  r = disk.create("A:\\LOCKED.DAT", h);
  // The same error as for MINE.DAT in the test above, but without a reason: there a call to the
  // host failed, here the disk refused by its own rule.
  ASSERT_EQ(r.error, DosError::access_denied);
  EXPECT_EQ(r.reason, "") << "DOS's own rule for a read-only file";
  r = write_file(disk, "A:\\NEW.DAT", "x");
  ASSERT_EQ(r.error, DosError::none);
  EXPECT_EQ(r.reason, "");
}

TEST_F(HostDiskTest, TheSetTimeStandsToTheNanosecondAfterClose) {
  // Seconds and nanoseconds, with nonzero digits down to the last place, so a time cut to whole
  // seconds or microseconds would not compare equal.
  const DosFileTime when{1'234'567'890, 123'456'789};
  DosHandle h = -1;
  ASSERT_EQ(disk.create("A:\\T.DAT", h), DosError::none);
  std::size_t n = 0;
  ASSERT_EQ(disk.write(h, bytes_of("data"), n), DosError::none);
  // Set after the write, which would itself change the time, and before the close, whose remaining
  // work must leave it as it is.
  ASSERT_EQ(disk.set_time(h, when), DosError::none);
  ASSERT_EQ(disk.close(h), DosError::none);
  ASSERT_EQ(disk.open_read("A:\\T.DAT", h), DosError::none);
  DosFileTime got;
  ASSERT_EQ(disk.get_time(h, got), DosError::none);
  EXPECT_EQ(got, when);
  EXPECT_EQ(disk.close(h), DosError::none);
}

TEST_F(HostDiskTest, ReadsDeliverFullBlocksUntilTheEnd) {
  // 12388 bytes, which is three full blocks and 100 bytes more.
  std::string big(3 * 4096 + 100, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  a.put("BIG.BIN", big);
  DosHandle h = -1;
  ASSERT_EQ(disk.open_read("A:\\BIG.BIN", h), DosError::none);
  std::vector<std::size_t> counts;
  std::string got;
  std::uint8_t block[4096];
  // n starts at 1 only to enter the loop. The count is stored before it is tested, so the final 0
  // is part of the list compared below.
  for (std::size_t n = 1; n != 0;) {
    ASSERT_EQ(disk.read(h, block, n), DosError::none);
    counts.push_back(n);
    got.append(reinterpret_cast<const char*>(block), n);
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{4096, 4096, 4096, 100, 0}));
  EXPECT_EQ(got, big);
  std::size_t n = 0;
  EXPECT_EQ(disk.write(h, bytes_of("x"), n), DosError::access_denied) << "opened for reading";
  EXPECT_EQ(disk.close(h), DosError::none);
  // The first close gave the handle up, so a second one is refused instead of being ignored.
  EXPECT_EQ(disk.close(h), DosError::invalid_handle);
}

TEST_F(HostDiskTest, ReadsFollowALinkOnlyWhileItStaysInside) {
  outside.put("SECRET.TXT", "outside");
  a.put("REAL/INSIDE.TXT", "inside");
  fs::create_symlink(a.path() / "REAL" / "INSIDE.TXT", a.path() / "ALIAS.TXT");
  fs::create_directory_symlink(a.path() / "REAL", a.path() / "FOLDER");
  // Two ways out of the drive: a link that is itself the file, and below it a folder link in the
  // middle of a path. Both are refused as access_denied, not reported as missing.
  fs::create_symlink(outside.path() / "SECRET.TXT", a.path() / "LEAK.TXT");
  fs::create_directory_symlink(outside.path(), a.path() / "OUT");
  std::string got;
  EXPECT_EQ(read_all(disk, "A:\\ALIAS.TXT", got), DosError::none);
  EXPECT_EQ(got, "inside");
  EXPECT_EQ(read_all(disk, "A:\\FOLDER\\INSIDE.TXT", got), DosError::none);
  EXPECT_EQ(got, "inside");
  EXPECT_EQ(read_all(disk, "A:\\LEAK.TXT", got), DosError::access_denied);
  EXPECT_EQ(read_all(disk, "A:\\OUT\\SECRET.TXT", got), DosError::access_denied);
  // The link's text is its own name, so following it never ends; the read must stop with an error
  // instead of looping.
  fs::create_symlink("SELF.TXT", a.path() / "SELF.TXT");
  EXPECT_EQ(read_all(disk, "A:\\SELF.TXT", got), DosError::path_not_found) << "a link to itself";
  // A write is refused when the folder on the way lies outside the drive, because the new entry
  // would be made there.
  EXPECT_EQ(write_file(disk, "A:\\OUT\\NEW.TXT", "x"), DosError::access_denied);
  EXPECT_EQ(outside.entries(), (std::vector<std::string>{"SECRET.TXT"}));
}

TEST_F(HostDiskTest, AReplacementTakesTheLinksPlaceAndLeavesItsTargetAlone) {
  outside.put("SECRET.TXT", "outside");
  a.put("INSIDE.TXT", "inside");
  fs::create_symlink(a.path() / "INSIDE.TXT", a.path() / "ALIAS.TXT");
  fs::create_symlink(outside.path() / "SECRET.TXT", a.path() / "LEAK.TXT");
  // GONE.TXT does not exist. Only the link's own name is replaced, so the write must succeed
  // without making the target, as the list of entries below confirms.
  fs::create_symlink(a.path() / "GONE.TXT", a.path() / "DANGLING.TXT");
  for (const char* name : {"ALIAS.TXT", "LEAK.TXT", "DANGLING.TXT"}) {
    const std::string contents = std::string("new ") + name;
    // In each of these the link is the last part of the name. Its entry lies in the drive's own
    // folder, so it can be replaced even when its target is outside.
    ASSERT_EQ(write_file(disk, std::string("A:\\") + name, contents), DosError::none) << name;
    EXPECT_FALSE(fs::is_symlink(a.path() / name)) << name << " is a plain file now";
    EXPECT_EQ(a.get(name), contents);
  }
  EXPECT_EQ(a.get("INSIDE.TXT"), "inside") << "the target inside the drive";
  EXPECT_EQ(outside.get("SECRET.TXT"), "outside") << "the target outside";
  EXPECT_EQ(a.entries(), (std::vector<std::string>{"ALIAS.TXT", "DANGLING.TXT", "INSIDE.TXT", "LEAK.TXT"}));
  EXPECT_EQ(outside.entries(), (std::vector<std::string>{"SECRET.TXT"}));
}

// What the other user does to a folder the name went through: moves it
// aside and puts a link to a folder outside the drive in its place.
void swap_folder_for_link(const fs::path& folder, const fs::path& elsewhere) {
  // The folder itself lives on under the name with .OLD added, so a caller that holds on to it
  // still reaches the original, while one that looks up the path again is led outside.
  fs::rename(folder, folder.string() + ".OLD");
  fs::create_directory_symlink(elsewhere, folder);
}

TEST(HostDisk, AFolderSwappedForALinkWhileAFileIsWrittenKeepsTheFileInItsFolder) {
  enum class When { after_the_name, before_the_close };
  struct Case {
    bool named_temporaries;
    When when;
  };
  // Both kinds of temporary file are tried with both moments of the swap: during create, by way of
  // the hook, and after the write, just before close.
  const Case cases[] = {{false, When::after_the_name}, {false, When::before_the_close},
                        {true, When::after_the_name}, {true, When::before_the_close}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.named_temporaries ? "named" : "unnamed") +
                 (c.when == When::after_the_name ? ", after the name" : ", before the close"));
    ScratchFolder drive;
    ScratchFolder outside;
    drive.put("VORLA/VORLA.EXE", "old");
    HostDisk disk({DriveMount{'C', drive.str()}}, 'C');
    if (c.named_temporaries) disk.use_named_temporaries();
    const auto swap = [&] { swap_folder_for_link(drive.path() / "VORLA", outside.path()); };
    bool swapped = false;
    if (c.when == When::after_the_name) {
      disk.set_race_hook([&] {
        // The exchange lets the swap happen once only; a second run would move the new link aside
        // instead of the folder.
        if (!std::exchange(swapped, true)) swap();
      });
    }
    DosHandle h = -1;
    ASSERT_EQ(disk.create("C:\\VORLA\\VORLA.EXE", h), DosError::none);
    std::size_t n = 0;
    ASSERT_EQ(disk.write(h, bytes_of("new"), n), DosError::none);
    if (c.when == When::before_the_close) swap();
    EXPECT_EQ(disk.close(h), DosError::none);
    EXPECT_EQ(outside.entries(), std::vector<std::string>{}) << "nothing written outside the drive";
    EXPECT_EQ(drive.get("VORLA.OLD/VORLA.EXE"), "new") << "the file lands in the folder it was made in";
    EXPECT_EQ(drive.entries("VORLA.OLD"), std::vector<std::string>{"VORLA.EXE"});
  }
}

TEST(HostDisk, ANameSwappedForALinkOutsideBetweenItsCheckAndItsOpenIsNeverRead) {
  struct Case {
    const char* name;
    const char* swapped;  // the entry the other user replaces by a link outside
    DosError error;
    const char* read;  // what the read gives when it succeeds
  };
  // Swapping the file gives a link outside in its place, and the read is denied. Swapping its
  // folder leaves the file in the folder already reached, so the read succeeds with the drive's
  // own contents.
  const Case cases[] = {
      {"A:\\VORLA.DAT", "VORLA.DAT", DosError::access_denied, ""},
      {"A:\\SUB\\VORLA.DAT", "SUB", DosError::none, "the drive's own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder drive;
    ScratchFolder outside;
    drive.put("VORLA.DAT", "the drive's own");
    drive.put("SUB/VORLA.DAT", "the drive's own");
    outside.put("VORLA.DAT", "secret");
    fs::permissions(outside.path() / "VORLA.DAT", fs::perms::owner_read | fs::perms::owner_write);
    HostDisk disk({DriveMount{'A', drive.str()}}, 'A');
    const fs::path entry = drive.path() / c.swapped;
    disk.set_race_hook([&] {
      // symlink_status does not follow links, so after the swap the entry counts as a link and no
      // longer as a folder. Neither branch then applies, and a further call of the hook changes
      // nothing.
      if (fs::is_directory(fs::symlink_status(entry))) {
        swap_folder_for_link(entry, outside.path());
      } else if (!fs::is_symlink(entry)) {
        fs::remove(entry);
        fs::create_symlink(outside.path() / "VORLA.DAT", entry);
      }
    });
    std::string got;
    EXPECT_EQ(read_all(disk, c.name, got), c.error);
    if (c.error == DosError::none) {
      EXPECT_EQ(got, c.read);
    }
    // Checked on a refusal too: a denied read must not have handed over the outside bytes along
    // the way.
    EXPECT_NE(got, "secret");
  }
}

TEST(HostDisk, ALinksWayBackLeadsToTheFolderItCameFromEvenWhenItsFolderIsMovedOut) {
  ScratchFolder drive;
  ScratchFolder outside;
  drive.put("X.DAT", "the drive's own");
  drive.make_folder("SUB");
  // The link's text is relative. From SUB's new place, ../X.DAT would lead to the secret file, so
  // the way back must be the folder that SUB was entered from.
  fs::create_symlink("../X.DAT", drive.path() / "SUB" / "L.DAT");
  outside.put("X.DAT", "secret");
  HostDisk disk({DriveMount{'A', drive.str()}}, 'A');
  // Once the name is resolved, SUB moves out of the drive, beside the secret.
  disk.set_race_hook([&] { fs::rename(drive.path() / "SUB", outside.path() / "SUB"); });
  std::string got;
  EXPECT_EQ(read_all(disk, "A:\\SUB\\L.DAT", got), DosError::none);
  EXPECT_EQ(got, "the drive's own");
}

TEST(HostDisk, AnInstallationThatMeetsAnotherOnADriveItWritesStopsBeforeWritingAnything) {
  // The other installation's drives and this one's, as --drive gives them:
  // "a" and "c" are shared folders, "own" this one's alone.
  struct Case {
    const char* what;
    std::vector<std::pair<char, std::string>> other;
    std::vector<std::pair<char, std::string>> mine;
    char busy;  // the drive met held; 0: none
  };
  // Only drives that both sides may write can clash. With A write-protected on both sides, sharing
  // its folder holds nobody up.
  const Case cases[] = {
      {"one master drive A, written by both", {{'A', "a"}, {'C', "c"}}, {{'A', "a"}, {'C', "own"}}, 'A'},
      {"one drive C", {{'A', "a:ro"}, {'C', "c"}}, {{'A', "a:ro"}, {'C', "c"}}, 'C'},
      {"the shared drive write-protected", {{'A', "a:ro"}, {'C', "c"}}, {{'A', "a:ro"}, {'C', "own"}}, 0},
      {"drives of their own", {{'A', "a:ro"}, {'C', "c"}}, {{'A', "own:ro"}, {'D', "own"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder a, shared_c, own;
    const auto mounts = [&](const std::vector<std::pair<char, std::string>>& drives) {
      std::vector<DriveMount> out;
      for (const auto& [letter, given] : drives) {
        const bool ro = given.ends_with(":ro");
        // Takes the part before the colon: "a:ro" gives folder a, write-protected. Without a colon
        // find gives npos and the whole text is the name, as in "own".
        const std::string name = given.substr(0, given.find(':'));
        const ScratchFolder& f = name == "a" ? a : name == "c" ? shared_c : own;
        out.push_back(DriveMount{letter, f.str(), ro});
      }
      return out;
    };
    HostDisk other(mounts(c.other), 'A');
    // This write makes the other disk take its locks, and the disk lives to the end of the round,
    // so it still holds them when the second one tries.
    ASSERT_EQ(write_file(other, "C:\\VORLA.EXE", "the other's"), DosError::none);
    HostDisk disk(mounts(c.mine), 'A');
    // A short wait, so that the rows that must be refused are refused soon.
    disk.set_lock_wait_ms(100);
    // The file goes to the last drive listed. In the first row that is C, on a folder of its own,
    // yet the drive met busy is A: a create takes the locks of other writable drives too.
    const std::string name = std::string(1, c.mine.back().first) + ":\\VORLA.EXE";
    if (c.busy == 0) {
      EXPECT_EQ(write_file(disk, name, "mine"), DosError::none);
      continue;
    }
    DosHandle h = -1;
    try {
      disk.create(name, h);
      ADD_FAILURE() << "created while another installation holds drive " << c.busy;
    } catch (const DriveInUse& e) {
      EXPECT_EQ(e.letter, c.busy);
      // Both disks are in this process, so the holder is its own id; the locks stand between two
      // disks even within one process.
      EXPECT_EQ(e.holder, ::getpid()) << "the holder as the host tells it";
      EXPECT_NE(e.message().find(std::string("drive ") + c.busy + " ("), std::string::npos) << e.message();
      EXPECT_NE(e.message().find("process " + std::to_string(::getpid())), std::string::npos) << e.message();
    }
    EXPECT_EQ(shared_c.entries(), std::vector<std::string>{"VORLA.EXE"});
    EXPECT_EQ(shared_c.get("VORLA.EXE"), "the other's");
    EXPECT_EQ(own.entries(), std::vector<std::string>{}) << "nothing written, on any drive";
    std::string got;
    // Whether the file is there depends on the folder: in the shared c the other's file is found,
    // while own is still empty and the read fails. No lock is involved in either.
    EXPECT_EQ(read_all(disk, std::string(1, c.mine.back().first) + ":\\VORLA.EXE",
                       got) == DosError::none, c.mine.back().second == "c")
        << "reading goes on";
  }
}

TEST(HostDisk, TheDriveLocksAreOneInstallationsOwnAndEndWithIt) {
  ScratchFolder folder;
  {
    // One folder as two drives: the installation does not wait on itself.
    HostDisk disk({DriveMount{'A', folder.str()}, DriveMount{'C', folder.str()}}, 'A');
    disk.set_lock_wait_ms(0);
    // With a wait of 0 a disk that met its own lock on the shared folder would fail at once.
    EXPECT_EQ(write_file(disk, "A:\\ONE.DAT", "1"), DosError::none);
    EXPECT_EQ(write_file(disk, "C:\\TWO.DAT", "2"), DosError::none);
  }
  HostDisk next({DriveMount{'C', folder.str()}}, 'C');
  next.set_lock_wait_ms(0);
  EXPECT_EQ(write_file(next, "C:\\THREE.DAT", "3"), DosError::none) << "the locks went with the first";
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"ONE.DAT", "THREE.DAT", "TWO.DAT"}));
}

// Runs body in a child process and gives back how it ended: a status of
// its own, or 128 + the signal that killed it.
int in_child(const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A signal's number is put above 128, so death by SIGTERM, number 15, comes back as 143 and
  // cannot be mistaken for the small statuses the bodies use.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(HostDisk, ASecondSignalRemovesTheNamedFileBeingWrittenBeforeTheProcessDies) {
  ScratchFolder c;
  c.put("VORLA.EXE", "old");
  const int ended = in_child([&] {
    // The child starts with a copy of the parent's memory, so a signal noted there is cleared
    // before this run begins.
    forget_ending_signal();
    EndingSignalScope signals;
    HostDisk disk({DriveMount{'C', c.str()}}, 'C');
    disk.use_named_temporaries();  // a drive without unnamed files (vfat, NFS)
    DosHandle h = -1;
    std::size_t n = 0;
    if (disk.create("C:\\VORLA.EXE", h) != DosError::none || disk.write(h, bytes_of("half"), n) != DosError::none) {
      ::_exit(1);
    }
    // The first signal must return here with the process still running. Two entries are expected,
    // the target and the named temporary file beside it, which shows that there is something for
    // the second signal to remove.
    if (::raise(SIGTERM) != 0 || c.entries().size() != 2) ::_exit(2);  // noted: the file is there
    ::raise(SIGTERM);  // the second: the process ends at once
    ::_exit(3);
  });
  // The process must end by the signal itself; a status of 1, 2 or 3 would tell which step in the
  // child went wrong.
  EXPECT_EQ(ended, 128 + SIGTERM);
  EXPECT_EQ(c.entries(), std::vector<std::string>{"VORLA.EXE"}) << "nothing beside the target";
  EXPECT_EQ(c.get("VORLA.EXE"), "old");
}

TEST(HostDisk, TheNamedFilesOfAKilledRunGoWhenTheirTargetIsWrittenAgain) {
  ScratchFolder c;
  c.put("VORLA.EXE", "old");
  // SIGKILL cannot be caught, so no cleanup runs and the named file stays behind for the next run
  // to find.
  const int ended = in_child([&] {
    HostDisk disk({DriveMount{'C', c.str()}}, 'C');
    disk.use_named_temporaries();
    DosHandle h = -1;
    std::size_t n = 0;
    if (disk.create("C:\\VORLA.EXE", h) != DosError::none || disk.write(h, bytes_of("half"), n) != DosError::none) {
      ::_exit(1);
    }
    ::kill(::getpid(), SIGKILL);
  });
  ASSERT_EQ(ended, 128 + SIGKILL);
  std::vector<std::string> left = c.entries();
  ASSERT_EQ(left.size(), 2u);
  const std::string dead = left.front();  // ".VORLA.EXE.~vzPID-0" sorts first
  ASSERT_TRUE(dead.starts_with(".VORLA.EXE.~vz")) << dead;
  // stol stops at the first character that is not a digit, so "4711-0" gives 4711. in_child has
  // already waited for the child, so no living process is left under that id.
  const auto killed = static_cast<pid_t>(std::stol(dead.substr(std::string(".VORLA.EXE.~vz").size())));
  // Beside it, files that are not the killed run's for this target.
  const std::vector<std::string> kept = {
      ".VORLA.DAT.~vz" + std::to_string(killed) + "-0",  // another target's
      ".VORLA.EXE.~vz1-0",                               // a process that lives
      ".VORLA.EXE.~vzabc-0",                             // no process's
  };
  for (const std::string& name : kept) c.put(name, "x");
  HostDisk disk({DriveMount{'C', c.str()}}, 'C');
  disk.use_named_temporaries();
  // Writing the same target again must remove the dead run's file and no other. The three files in
  // kept each miss one condition: the target's name, a process that is gone, or a process number
  // at all.
  ASSERT_EQ(write_file(disk, "C:\\VORLA.EXE", "new"), DosError::none);
  std::vector<std::string> want = kept;
  want.push_back("VORLA.EXE");
  // Sorted in order to compare with the folder's list, which comes in order of name.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(c.entries(), want);
  EXPECT_EQ(c.get("VORLA.EXE"), "new");
}

}  // namespace
