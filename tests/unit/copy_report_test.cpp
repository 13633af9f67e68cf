/*
 * Copies small files between two scratch folders that stand for drives A and C, then reads the
 * console's cell grid to check what copy_and_report printed. The runtime gets a pointer to the
 * disk, so the disk is built first. The cursor is set before the call because the report takes its
 * row from it, and afterwards the result code, the text and the new cursor position are compared.
 */
#include <gtest/gtest.h>

#include "files/copy_file.h"
#include "host/drives/host_disk.h"
#include "setup/setup_state.h"
#include "support/scratch_folder.h"
#include "support/test_runtime.h"

namespace {

using test_support::TestRuntime;
using files_test::ScratchFolder;

// Columns from..to of a row as text; the NUL cell is read as a blank.
std::string row_text(const CellGrid& grid, int row, int from, int to) {
  std::string out;
  for (int col = from; col <= to; ++col) {
    const std::uint8_t code = grid.at(row, col).code;
    out.push_back(code == 0 ? ' ' : static_cast<char>(code));
  }
  return out;
}

TEST(CopyAndReport, OneLineFromColumn25WithTheNulAsABlankCell) {
  struct Case {
    const char* what;
    bool source_exists;
    std::string_view words;
  };
  const Case cases[] = {
      {"copied", true, " copied correctly."},
      {"missing source", false, " failed to copy correctly"},
  };
  for (const Case& c : cases) {
    ScratchFolder a;
    ScratchFolder d;
    if (c.source_exists) a.put("PURNO.DAT", "purno");
    HostDisk disk({DriveMount{'A', a.str()}, DriveMount{'C', d.str()}}, 'A');
    TestRuntime r(&disk);
    SetupState s;
    // The length is given so that the closing NUL stays in the string: 11 characters and the NUL
    // make 12. Without it the constructor would stop at the NUL and drop it.
    s.copy_source = std::string("A:purno.dat\0", 12);
    s.copy_dest = std::string("C:\\PURNO.DAT\0", 13);
    // Column 3 must have no effect: the report keeps row 7 but starts at column 25.
    set_cursor(r.rt.console, 7, 3);
    copy_and_report(s.copy_source, s.copy_dest, s.copy_result, r.rt);
    const CellGrid& g = r.rt.console.grid;
    EXPECT_EQ(s.copy_result == 0, c.source_exists) << c.what;
    EXPECT_EQ(row_text(g, 7, 1, 24), std::string(24, ' ')) << c.what;
    EXPECT_EQ(row_text(g, 7, 25, 35), "A:purno.dat") << c.what;
    EXPECT_TRUE(g.at(7, 36).code == 0 || g.at(7, 36).code == ' ') << c.what;
    // The name fills columns 25 to 35 and its NUL column 36, so the words start at 37. The 18
    // characters of " copied correctly." end at column 54.
    EXPECT_EQ(row_text(g, 7, 37, 36 + static_cast<int>(c.words.size())), c.words) << c.what;
    EXPECT_EQ(r.rt.console.state.row, 8) << c.what;
    EXPECT_EQ(r.rt.console.state.column, 1) << c.what;
  }
}

TEST(CopyAndReport, SuccessiveReportsStandOnSuccessiveRows) {
  ScratchFolder a;
  ScratchFolder d;
  a.put("VORLA.EXE", "exe");
  a.put("VORLA.DAT", "dat");
  HostDisk disk({DriveMount{'A', a.str()}, DriveMount{'C', d.str()}}, 'A');
  TestRuntime r(&disk);
  SetupState s;
  set_cursor(r.rt.console, 14, 1);
  // The cursor is set once, so the second report reaches row 15 only through the line end of the
  // first. The names are in small letters while the files are in capitals, so the lookup must
  // ignore case.
  for (const char* name : {"vorla.exe", "vorla.dat"}) {
    s.copy_source = std::string("A:") + name + '\0';
    s.copy_dest = std::string("C:\\") + name + '\0';
    copy_and_report(s.copy_source, s.copy_dest, s.copy_result, r.rt);
  }
  EXPECT_EQ(row_text(r.rt.console.grid, 14, 25, 35), "A:vorla.exe");
  EXPECT_EQ(row_text(r.rt.console.grid, 15, 25, 35), "A:vorla.dat");
  EXPECT_EQ(d.get("VORLA.DAT"), "dat");
}

}  // namespace
