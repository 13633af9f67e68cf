// The name resolver: which host entry a DOS name means, and that none leads
// out of its drive's folder.

#include "host/drives/host_names.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using files_test::ScratchFolder;

// Drive A on a scratch folder, and a folder outside it.
struct HostNamesTest : ::testing::Test {
  // Declared ahead of drives because members are initialised in declaration order, and the drive's
  // initialiser already needs this folder's path.
  ScratchFolder a;
  ScratchFolder outside;
  std::vector<HostDrive> drives{make_host_drive(DriveMount{'A', a.str()})};

  // Uses EXPECT rather than ASSERT, since a function returning a value cannot hold an ASSERT.
  // After a failed resolve the caller still gets r and carries on, so further failures may follow
  // from the first.
  HostName resolved(std::string_view name) {
    HostName r;
    EXPECT_EQ(resolve_host_name(drives, name, r), DosError::none) << name;
    return r;
  }
  DosError error_of(std::string_view name) {
    HostName r;
    return resolve_host_name(drives, name, r);
  }
};

TEST_F(HostNamesTest, PartsMatchEntriesWithoutRegardToCaseAndNewOnesTakeTheDosName) {
  a.put("Games/Vorla.Exe", "program");
  HostName r = resolved("A:\\GAMES\\VORLA.EXE");
  EXPECT_TRUE(r.exists);
  EXPECT_EQ(r.path(), (a.path() / "Games" / "Vorla.Exe").string());
  // Only the last part may be missing. The folder keeps the host's spelling, Games, while the new
  // leaf takes the spelling asked for.
  r = resolved("A:\\GAMES\\NEW.DAT");
  EXPECT_FALSE(r.exists);
  EXPECT_EQ(r.path(), (a.path() / "Games" / "NEW.DAT").string());
  // DOS reads "NAME." as "NAME".
  EXPECT_EQ(resolved("A:\\GAMES\\VORLA.EXE.").path(), (a.path() / "Games" / "Vorla.Exe").string());
  EXPECT_EQ(resolved("A:\\GAMES\\NEW.").leaf, "NEW");
}

TEST(HostNames, OfEntriesDifferingOnlyInCaseTheByteWiseSmallestIsMeant) {
  struct Case {
    std::vector<std::string> entries;
    std::string meant;
  };
  // 'E' is 0x45 and 'e' 0x65, so README.TXT sorts before ReadMe.txt; 'R' is 0x52 and 'r' 0x72, so
  // ReadMe.txt sorts before rEADME.TXT. The second row has no exact match for the name asked,
  // which shows that the order decides there. The winner is created neither first nor last in the
  // longer rows, so creation order cannot pass for the rule. These rows need a host file system
  // that tells case apart.
  const Case cases[] = {
      {{"readme.txt", "README.TXT", "ReadMe.txt"}, "README.TXT"},
      {{"readme.txt", "ReadMe.txt", "rEADME.TXT"}, "ReadMe.txt"},
      {{"readme.txt"}, "readme.txt"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    for (const std::string& e : c.entries) folder.put(e, e);
    const std::vector<HostDrive> drives{make_host_drive(DriveMount{'A', folder.str()})};
    HostName r;
    ASSERT_EQ(resolve_host_name(drives, "A:\\README.TXT", r), DosError::none);
    EXPECT_EQ(r.leaf, c.meant);
  }
}

TEST_F(HostNamesTest, HighNameBytesAreCodePage437AndStandAsUtf8) {
  // Nothing has been created yet, so this leaf is the converted DOS name itself. In code page 437
  // 0x82 is U+00E9, in UTF-8 C3 A9, and 0xE1 is U+00DF, in UTF-8 C3 9F.
  EXPECT_EQ(resolved("A:\\\x82T\x82.\xE1").leaf, "\xC3\xA9T\xC3\xA9.\xC3\x9F");
  a.put("\xC3\xA9T\xC3\xA9.\xC3\x9F", "x");
  EXPECT_TRUE(resolved("A:\\\x82t\x82.\xE1").exists) << "a-z still match A-Z around them";
  EXPECT_FALSE(resolved("A:\\\x90T\x82.\xE1").exists)
      << "bytes above 127 have no case: 0x90 is another letter than 0x82";
}

TEST_F(HostNamesTest, DrivesAndDirectoryPartsThatAreNotThere) {
  a.put("FILE.TXT", "x");
  // B and C stay in the list although neither has a usable folder. That is what separates
  // drive_not_ready from the invalid_drive of D, which has no entry at all.
  const std::vector<HostDrive> more{make_host_drive(DriveMount{'A', a.str()}),
                                    make_host_drive(DriveMount{'B', "", false, true}),
                                    make_host_drive(DriveMount{'C', a.str() + "/gone"})};
  struct Case {
    const char* name;
    DosError error;
  };
  const Case cases[] = {
      {"A:\\NODIR\\FILE.TXT", DosError::path_not_found},
      {"A:\\FILE.TXT\\X", DosError::path_not_found},  // a file where a folder should be
      {"A:FILE.TXT", DosError::path_not_found},       // not complete
      {"FILE.TXT", DosError::path_not_found},
      {"D:\\FILE.TXT", DosError::invalid_drive},
      {"B:\\FILE.TXT", DosError::drive_not_ready},  // no diskette
      {"C:\\FILE.TXT", DosError::drive_not_ready},  // its folder is gone
      {"b:\\FILE.TXT", DosError::drive_not_ready},  // the letter in either case
  };
  for (const Case& c : cases) {
    HostName r;
    EXPECT_EQ(resolve_host_name(more, c.name, r), c.error) << c.name;
  }
  HostName r;
  // A name with no parts after the backslash means the drive's folder itself, and its path is the
  // root with links resolved.
  ASSERT_EQ(resolve_host_name(more, "a:\\", r), DosError::none);
  EXPECT_TRUE(r.is_root);
  EXPECT_EQ(r.path(), fs::canonical(a.path()).string());
}

TEST(HostNames, NoPartOfDotsLeadsOutOfTheDrive) {
  // The name rules refuse these; the resolver refuses them too, whoever calls.
  ScratchFolder outer;
  // A real file beside the drive's folder: if ".." were followed, the first name below would find
  // it and resolve without error.
  outer.put("SECRET.TXT", "outside");
  outer.put("DRIVE/INSIDE.TXT", "inside");
  const std::vector<HostDrive> drives{make_host_drive(DriveMount{'A', (outer.path() / "DRIVE").string()})};
  // "." is refused even though it would stay inside. In the last name the backslash split leaves
  // "DIR/.." as one part, which the host would read as two, so comparing whole parts with ".."
  // would not catch it.
  for (const char* name : {"A:\\..\\SECRET.TXT", "A:\\...\\SECRET.TXT", "A:\\.\\INSIDE.TXT", "A:\\..",
                           "A:\\...", "A:\\DIR/..\\X"}) {
    HostName r;
    EXPECT_EQ(resolve_host_name(drives, name, r), DosError::path_not_found) << name;
  }
}

TEST_F(HostNamesTest, AFolderLinkIsFollowedOnlyWhenItStaysInside) {
  a.put("REAL/INSIDE.TXT", "inside");
  outside.put("SECRET.TXT", "outside");
  fs::create_directory_symlink(a.path() / "REAL", a.path() / "ALIAS");
  fs::create_directory_symlink(outside.path(), a.path() / "OUT");
  // The target is never created; a symlink can be made without one.
  fs::create_directory_symlink(a.path() / "NOWHERE", a.path() / "DANGLING");
  const HostName r = resolved("A:\\ALIAS\\INSIDE.TXT");
  EXPECT_TRUE(r.exists);
  // The path keeps the link's name, ALIAS, though the check looks at where the link leads.
  EXPECT_EQ(r.path(), (a.path() / "ALIAS" / "INSIDE.TXT").string());
  EXPECT_EQ(error_of("A:\\OUT\\SECRET.TXT"), DosError::access_denied);
  // The refusal comes from the folder link, so it holds for a leaf that does not exist too.
  // Otherwise creating a file by this name would put it outside the drive.
  EXPECT_EQ(error_of("A:\\OUT\\NEW.TXT"), DosError::access_denied);
  EXPECT_EQ(error_of("A:\\DANGLING\\X.TXT"), DosError::path_not_found);
  // Links that lead round in a circle end after as many turns as the host's own.
  fs::create_directory_symlink("ROUND", a.path() / "LOOP");
  fs::create_directory_symlink("LOOP", a.path() / "ROUND");
  EXPECT_EQ(error_of("A:\\LOOP\\X.TXT"), DosError::path_not_found);
  // Out and back in is inside.
  fs::create_directory_symlink(fs::path("..") / a.path().filename() / "REAL", a.path() / "BACK");
  // The target climbs to the parent and names the drive's folder again, so what counts is where
  // the link ends, not whether it contains "..".
  EXPECT_TRUE(resolved("A:\\BACK\\INSIDE.TXT").exists);
}

TEST_F(HostNamesTest, AFileLinkIsNamedAsTheLinkAndTheCallerChecksWhereItLeads) {
  a.put("INSIDE.TXT", "inside");
  outside.put("SECRET.TXT", "outside");
  fs::create_symlink(a.path() / "INSIDE.TXT", a.path() / "ALIAS.TXT");
  fs::create_symlink(outside.path() / "SECRET.TXT", a.path() / "LEAK.TXT");
  fs::create_symlink(a.path() / "GONE.TXT", a.path() / "DANGLING.TXT");
  struct Case {
    const char* name;
    const char* entry;
    DosError opened;  // open_host_entry of the entry
  };
  const Case cases[] = {
      {"A:\\ALIAS.TXT", "ALIAS.TXT", DosError::none},
      {"A:\\LEAK.TXT", "LEAK.TXT", DosError::access_denied},
      {"A:\\DANGLING.TXT", "DANGLING.TXT", DosError::file_not_found},
  };
  // Resolving succeeds for all three links, even the one leading outside and the dangling one,
  // whose own entry counts as existing. The difference shows only in open_host_entry, so a caller
  // must not take a resolved name as proof that its target is inside.
  for (const Case& c : cases) {
    const HostName r = resolved(c.name);
    EXPECT_TRUE(r.exists && r.is_link) << c.name;
    EXPECT_EQ(r.path(), (a.path() / c.entry).string()) << "the link, not its target";
    HostFd fd;
    int host_error = 0;
    EXPECT_EQ(open_host_entry(r, O_RDONLY, fd, host_error), c.opened) << c.name;
    EXPECT_EQ(fd.valid(), c.opened == DosError::none) << c.name;
  }
  EXPECT_FALSE(resolved("A:\\INSIDE.TXT").is_link);
}

// The entry a DOS name stands for opened as a read opens it: the error.
DosError open_error(std::span<const HostDrive> drives, std::string_view name) {
  HostName r;
  // An error from resolving is returned before anything is opened, so callers cannot tell which of
  // the two steps refused.
  if (const DosError e = resolve_host_name(drives, name, r); e != DosError::none) return e;
  HostFd fd;
  int host_error = 0;
  return open_host_entry(r, O_RDONLY, fd, host_error);
}

TEST(HostNames, ADriveIsItsFolderWithEveryLinkResolved) {
  ScratchFolder real;
  ScratchFolder links;
  fs::create_directory_symlink(real.path(), links.path() / "drive");
  const HostDrive d = make_host_drive(DriveMount{'c', (links.path() / "drive").string()});
  EXPECT_EQ(d.mount.letter, 'C');
  EXPECT_EQ(d.root, fs::canonical(real.path()).string());
  // A link through the option's own link is inside the drive, as its own
  // folder is; one to the folder that holds that link is not.
  real.put("FILE.TXT", "x");
  links.put("BESIDE.TXT", "y");
  // The target's text starts with the links folder, not with d.root. It counts as inside only once
  // the "drive" link within it has been followed.
  fs::create_symlink(links.path() / "drive" / "FILE.TXT", real.path() / "THROUGH.TXT");
  fs::create_symlink(links.path() / "BESIDE.TXT", real.path() / "BESIDE.TXT");
  // A folder that cannot be used is reported through an empty root and a null folder, not by a
  // failed call.
  EXPECT_EQ(make_host_drive(DriveMount{'A', real.str() + "/gone"}).root, "");
  EXPECT_EQ(make_host_drive(DriveMount{'A', real.str() + "/gone"}).folder, nullptr);
  EXPECT_EQ(make_host_drive(DriveMount{'A', real.str(), false, true}).root, "") << "no diskette";
  const std::vector<HostDrive> drives{d};
  EXPECT_EQ(open_error(drives, "C:\\THROUGH.TXT"), DosError::none);
  EXPECT_EQ(open_error(drives, "C:\\BESIDE.TXT"), DosError::access_denied);
  // The result points into the caller's list, so it lasts only as long as that list does.
  EXPECT_EQ(find_host_drive(drives, 'c'), &drives.front());
  EXPECT_EQ(find_host_drive(drives, 'A'), nullptr);
}

TEST(HostNames, APathBesideTheRootThatSharesItsBeginningIsOutside) {
  ScratchFolder parent;
  // "drive" is a prefix of "drive2", so comparing paths as plain text without a check for a
  // separator after the root would take OUT.TXT for a file inside.
  parent.put("drive/IN.TXT", "in");
  parent.put("drive2/OUT.TXT", "out");
  const fs::path drive = parent.path() / "drive";
  fs::create_symlink(parent.path() / "drive2" / "OUT.TXT", drive / "BESIDE.TXT");
  fs::create_symlink("../drive2/OUT.TXT", drive / "UP.TXT");
  fs::create_symlink("../drive/IN.TXT", drive / "BACK.TXT");
  const std::vector<HostDrive> drives{make_host_drive(DriveMount{'A', drive.string()})};
  EXPECT_EQ(open_error(drives, "A:\\BESIDE.TXT"), DosError::access_denied);
  EXPECT_EQ(open_error(drives, "A:\\UP.TXT"), DosError::access_denied);
  EXPECT_EQ(open_error(drives, "A:\\BACK.TXT"), DosError::none) << "out and back in again";
  // A drive on / holds everything.
  std::string name = "A:";
  // Turns the folder's host path into a DOS name: /tmp/x/drive would give A:\tmp\x\drive.
  for (const auto& part : fs::relative(fs::canonical(drive), "/")) name += "\\" + part.string();
  const std::vector<HostDrive> whole{make_host_drive(DriveMount{'A', "/"})};
  // The same link that was refused above now ends inside. The root "/" already ends in a
  // separator, so a check that added another would look for "//" and refuse every path.
  EXPECT_EQ(open_error(whole, name + "\\BESIDE.TXT"), DosError::none);
}

}  // namespace
