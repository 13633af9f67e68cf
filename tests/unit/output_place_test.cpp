// The files written outside the drives (--log, --record, --screen-out): no
// link that another user could have planted is followed, and /dev/stdout's
// kind still leads where the process's own descriptor does.

#include "host/drives/output_place.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/drives/host_folder.h"
#include "host/files/whole_file.h"
#include "host/log/install_log.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using files_test::ScratchFolder;

// The three writers, each to path: true when it wrote; why not in error.
struct Writer {
  // Names the writer in failure traces. The hard link test also compares it with "--log" to tell
  // the writer that works in place from the one that replaces the file.
  const char* option;
  bool (*write)(const std::string& path, std::string& error);
};

// A refused path fails at the open, with the reason in error. One record is then written, so that
// a link that was followed shows up as a changed target.
bool write_log(const std::string& path, std::string& error) {
  std::unique_ptr<InstallLog> log = InstallLog::open(path, error);
  if (!log) return false;
  log->record("start", {});
  return true;
}

bool write_end_file(const std::string& path, std::string& error) { return write_whole_file(path, "the end's text", &error); }

// Two rows cover the three options, because --screen-out and --record share one way of writing.
const Writer kWriters[] = {{"--log", write_log}, {"--screen-out and --record", write_end_file}};

// Each writer meets each case in a scratch folder of its own, with OUT.TXT as a link to a file of
// root's. Root is needed to give folders and links to another user; without it the test is
// skipped.
TEST(OutputPlace, RootFollowsNoLinkAnotherUserCouldHavePlanted) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root and a user nobody";
  struct Case {
    const char* what;
    uid_t folder_owner;
    mode_t folder_mode;
    uid_t link_owner;
    bool followed;
  };
  const uid_t user = nobody->pw_uid;
  // A link is refused only when two things hold together: another user owns it, and someone other
  // than root may write in its folder. Rows two and three each take one of these away from row
  // one, and the link is followed. The last two rows show that root owning the folder is not
  // enough when its mode lets others write.
  const Case cases[] = {
      {"the user's link in the user's folder", user, 0755, user, false},
      {"root's link in the user's folder", user, 0755, 0, true},
      {"the user's link in root's folder", 0, 0755, user, true},
      {"the user's link in a sticky folder all may write", 0, 01777, user, false},
      {"the user's link in a folder its group may write", 0, 0775, user, false},
  };
  for (const Writer& w : kWriters) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(w.option) + ": " + c.what);
      // Made anew for each case, since a followed link changes SECRET.
      ScratchFolder base;
      base.put("root/SECRET", "root's own");
      ::chmod((base.path() / "root" / "SECRET").c_str(), 0600);
      base.make_folder("user");
      const fs::path folder = base.path() / "user";
      ASSERT_EQ(::chown(folder.c_str(), c.folder_owner, c.folder_owner == 0 ? 0 : nobody->pw_gid), 0);
      // Set with chmod because the umask does not cut its mode, so 01777 and 0775 hold exactly.
      ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
      fs::create_symlink(base.path() / "root" / "SECRET", folder / "OUT.TXT");
      // lchown changes the link itself; chown would go through it and change the owner of SECRET.
      ASSERT_EQ(::lchown((folder / "OUT.TXT").c_str(), c.link_owner, 0), 0);
      std::string error;
      // Asked before the write, while the link is still in place. An empty answer means no
      // problem, and it must agree with what the write then does.
      EXPECT_EQ(end_file_problem((folder / "OUT.TXT").string()).empty(), c.followed) << "told at the start";
      EXPECT_EQ(w.write((folder / "OUT.TXT").string(), error), c.followed) << error;
      if (c.followed) {
        // The writers leave different texts, so only the change is checked.
        EXPECT_NE(base.get("root/SECRET"), "root's own");
      } else {
        EXPECT_EQ(base.get("root/SECRET"), "root's own");
        EXPECT_EQ(error, "a link that another user owns, in a folder that others may write");
        // Putting a new file in the link's place would also leave SECRET alone, so the link is
        // checked on its own.
        EXPECT_TRUE(fs::is_symlink(folder / "OUT.TXT")) << "the link itself stays too";
      }
    }
  }
}

// Here the link stands in the middle of the path and the last name does not exist yet, so a check
// of the last name alone would find nothing to refuse.
TEST(OutputPlace, AFolderLinkAnotherUserPlantedIsNotFollowedEither) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root and a user nobody";
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.option);
    ScratchFolder base;
    base.make_folder("root");
    base.make_folder("user");
    const fs::path folder = base.path() / "user";
    ASSERT_EQ(::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    fs::create_directory_symlink(base.path() / "root", folder / "LOGS");
    ASSERT_EQ(::lchown((folder / "LOGS").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    std::string error;
    EXPECT_FALSE(w.write((folder / "LOGS" / "NEW.TXT").string(), error));
    // A refusal that came after the file was created would leave NEW.TXT here.
    EXPECT_EQ(base.entries("root"), std::vector<std::string>{}) << "nothing made in root's folder";
  }
}

// A hard link another user made (where the host lets a user link a file it
// does not own) is no file of theirs: root does not write its log into
// root's file through it. The end's files replace theirs whole and leave it.
TEST(OutputPlace, RootWritesNoLogThroughAHardLinkInAFolderOthersMayWrite) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root and a user nobody";
  struct Case {
    const char* what;
    uid_t folder_owner;
    mode_t folder_mode;
    // Expected of the log only; the end's file is written in all three cases.
    bool written;
  };
  // A hard link is the same file under a second name, so root owns OUT.TXT in every row. Its owner
  // cannot tell the cases apart; the folder's owner and mode do.
  const Case cases[] = {
      {"in the user's folder", nobody->pw_uid, 0755, false},
      {"in a sticky folder all may write", 0, 01777, false},
      {"in root's own folder", 0, 0755, true},
  };
  for (const Writer& w : kWriters) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(w.option) + ": " + c.what);
      ScratchFolder base;
      base.put("root/SECRET", "root's own");
      base.make_folder("user");
      const fs::path folder = base.path() / "user";
      ASSERT_EQ(::chown(folder.c_str(), c.folder_owner, 0), 0);
      ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
      fs::create_hard_link(base.path() / "root" / "SECRET", folder / "OUT.TXT");
      std::string error;
      const bool wrote = w.write((folder / "OUT.TXT").string(), error);
      const bool in_place = std::string(w.option) == "--log";
      if (in_place && !c.written) {
        EXPECT_FALSE(wrote);
        EXPECT_EQ(error, "a file with another name (a hard link), in a folder that others may write");
        EXPECT_EQ(base.get("root/SECRET"), "root's own");
      } else {
        EXPECT_TRUE(wrote) << error;
        // In root's own folder the log changes SECRET, so both sides are false. The end's file
        // puts a new file under the name OUT.TXT and SECRET keeps its text, so both sides are
        // true.
        EXPECT_EQ(base.get("root/SECRET") == "root's own", !in_place) << "replaced whole, or written in place";
      }
    }
  }
}

TEST(OutputPlace, TheProcesssOwnDescriptorsLeadWhereTheyLead) {
  // /dev/stdout is /proc/self/fd/1: a pipe takes the text as it comes, a
  // plain file is replaced whole.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  std::string error;
  // Written before anyone reads, which works because these 16 bytes fit in the pipe's buffer.
  EXPECT_TRUE(write_whole_file("/proc/self/fd/" + std::to_string(pipe_fds[1]), "through the pipe", &error)) << error;
  ::close(pipe_fds[1]);
  // Zeroed, so the 16 bytes read are followed by the NUL that the string made from it needs.
  char got[64] = {};
  EXPECT_EQ(::read(pipe_fds[0], got, sizeof got), 16);
  EXPECT_EQ(std::string(got), "through the pipe");
  ::close(pipe_fds[0]);

  ScratchFolder folder;
  folder.put("out.txt", "old");
  // Opened without O_TRUNC, so the old text is still there when the write begins.
  const int fd = ::open((folder.path() / "out.txt").c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(write_whole_file("/proc/self/fd/" + std::to_string(fd), "new and whole", &error)) << error;
  ::close(fd);
  EXPECT_EQ(folder.get("out.txt"), "new and whole");
  // No helper file may be left beside the one replaced.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"out.txt"});
}

TEST(OutputPlace, APathIsWalkedAsTheHostWouldWalkIt) {
  ScratchFolder base;
  base.put("real/FILE.TXT", "x");
  // The target is relative, so it is looked up from the link's own folder, base.
  fs::create_directory_symlink("real", base.path() / "alias");
  struct Case {
    std::string path;
    int error;
    std::string name;  // of the entry in its folder
  };
  // The last name may be missing, as NEW.TXT is, but the folders before it must exist: a missing
  // one gives ENOENT, a plain file used as a folder ENOTDIR. A path that ends in a slash means the
  // folder itself, with "." as its name.
  const Case cases[] = {
      {(base.path() / "alias" / "FILE.TXT").string(), 0, "FILE.TXT"},
      {(base.path() / "alias" / ".." / "real" / "NEW.TXT").string(), 0, "NEW.TXT"},
      {(base.path() / "alias" / "").string(), 0, "."},
      {(base.path() / "gone" / "NEW.TXT").string(), ENOENT, ""},
      {(base.path() / "real" / "FILE.TXT" / "X").string(), ENOTDIR, ""},
  };
  for (const Case& c : cases) {
    OutputPlace place;
    EXPECT_EQ(find_output_place(c.path, place), c.error) << c.path;
    if (c.error == 0) {
      EXPECT_EQ(place.name, c.name) << c.path;
    }
  }
  EXPECT_EQ(output_place_problem(ENOENT), "its folder does not exist");
}

}  // namespace
