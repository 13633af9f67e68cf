/*
 * Feeds read_data_file small made-up files and checks the header, the loaded flag and the table
 * cells, also after a read that stopped with an error. Each record's values are computed from its
 * number and position, so a shifted or misplaced field shows up as a wrong cell. Most tests get an
 * open channel from ChannelFile; the block boundary test opens its own, because it needs a disk
 * that fails at a chosen read.
 */
#include "files/data_file.h"

#include <gtest/gtest.h>

#include "host/drives/host_disk.h"
#include "support/channel_file.h"
#include "support/faulty_disk.h"
#include "support/scratch_folder.h"
#include "support/test_runtime.h"

namespace {

using files_test::ChannelFile;
using test_support::error_of;

// A file of a header line and n records of six numbers, value r*10+p.
std::string data_file(int records, std::string_view separator = "\r\n") {
  std::string out = "HEADER\r\n";
  for (int r = 1; r <= records; ++r) {
    for (int p = 1; p <= 6; ++p) {
      out += std::to_string(r * 10 + p);
      // The sixth value ends the line whatever the separator is. Record 2 with commas is
      // "21,22,23,24,25,26" and a line end.
      out += p == 6 ? std::string_view("\r\n") : separator;
    }
  }
  return out;
}

// How many records hold their values; the other cells must all be 0.
int records_filled(const DataTable& t) {
  int filled = 0;
  for (int r = 0; r <= 104; ++r) {
    for (int p = 0; p <= 6; ++p) {
      // Row 0 and column 0 belong to no record, so anything but 0 there gives -1, as does a wrong
      // value in a record.
      const bool written = r >= 1 && p >= 1 && t[r][p] == r * 10 + p;
      if (!written && t[r][p] != 0) return -1;
    }
    // The first cell stands for the record, so the result is the highest record that was begun.
    if (r >= 1 && t[r][1] != 0) filled = r;
  }
  return filled;
}

TEST(ReadDataFile, RecordsAreCountedByFieldsNotLines) {
  struct Case {
    std::string what;
    std::string contents;
    int records;
  };
  const Case cases[] = {
      {"only the header", "HEADER\r\n", 0},
      {"header without a line end", "HEADER", 0},
      {"one per line", data_file(3), 3},
      {"commas", data_file(3, ","), 3},
      {"single spaces", data_file(3, " "), 3},
      {"exactly 104", data_file(104), 104},
      {"105 and more: the rest is never read", data_file(104) + "x,y,\"z\r\n\r\n\r\n", 104},
      {"byte 26 after a record", data_file(2) + "\x1A" "garbage", 2},
  };
  for (const Case& c : cases) {
    ChannelFile file(c.contents);
    DataFile s;
    read_data_file(s, file.rt());
    EXPECT_EQ(s.header, "HEADER") << c.what;
    EXPECT_EQ(s.loaded, 1) << c.what;
    EXPECT_EQ(records_filled(s.table), c.records) << c.what;
    EXPECT_TRUE(file.table().channels[1].open) << c.what << ": the caller closes it";
  }
}

// A file that ends on a 512-byte block boundary, with a disk whose read after
// the last block fails: only an end-of-file test made after the last record
// reads there. After record 104 none is made; after fewer records it is.
TEST(ReadDataFile, AfterRecord104TheEndIsNeverTested) {
  struct Case {
    int records;
    int error;  // of the read after the last block, if it happens
  };
  const Case cases[] = {{104, 0}, {103, 72}};
  for (const Case& c : cases) {
    std::string contents = data_file(c.records);
    // The outer remainder turns a fill of 512 into 0 when the size already fits. With 104 records
    // the text is 3104 bytes, 32 past a boundary, so 480 letters bring it to 3584, or 7 blocks,
    // and the eighth read is the one that fails.
    const std::size_t fill = (512 - contents.size() % 512) % 512;
    // Letters inside the first word add no separator, so the number of fields stays the same.
    contents.insert(1, fill, 'E');  // the header grows, nothing else moves
    ASSERT_EQ(contents.size() % 512, 0u);
    files_test::ScratchFolder folder;
    folder.put("VORLA.DAT", contents);
    HostDisk host({DriveMount{'A', folder.str()}}, 'A');
    files_test::FaultyDisk disk(host);
    test_support::TestRuntime runtime(&disk);
    disk.fail(files_test::DiskService::read, static_cast<int>(contents.size() / 512) + 1,
              DosError::media_error);
    open_file(runtime.rt.channels, "a:vorla.dat", 1, ChannelMode::input);
    DataFile s;
    EXPECT_EQ(error_of([&] { read_data_file(s, runtime.rt); }), c.error) << c.records;
    // The failing end-of-file test comes after record 103 is stored, so error 72 costs no values.
    EXPECT_EQ(records_filled(s.table), c.records) << c.records;
    close_all_files(runtime.rt.channels);
  }
}

TEST(ReadDataFile, TheEndInsideARecordIsError62) {
  struct Case {
    std::string what;
    std::string contents;
    std::int16_t loaded;
    int records;
  };
  // The flag is already 1 when an error stops the records, so it does not tell that the whole file
  // was read. Blanks or an empty line after the last record still count as more input, so another
  // record is begun and runs into the end.
  const Case cases[] = {
      {"an empty file", "", 0, 0},
      {"a record cut short", data_file(1) + "21,22", 1, 1},
      {"an empty line after the last record", data_file(2) + "\r\n", 1, 2},
      {"trailing spaces after the last record", data_file(2) + "   ", 1, 2},
  };
  for (const Case& c : cases) {
    ChannelFile file(c.contents);
    DataFile s;
    EXPECT_EQ(error_of([&] { read_data_file(s, file.rt()); }), 62) << c.what;
    EXPECT_EQ(s.loaded, c.loaded) << c.what;
    // Only the sixth cell is checked, because a record cut short may have stored its first values:
    // "21,22" has two.
    EXPECT_EQ(s.table[c.records + 1][6], 0) << c.what;
    // With no records the formula would expect 6 in row 0, which no record fills.
    if (c.records > 0) {
      EXPECT_EQ(s.table[c.records][6], c.records * 10 + 6) << c.what;
    }
  }
}

// The comma ends the header field, so the 1 after it becomes the first value of record 1 and the
// five lines below supply the rest.
TEST(ReadDataFile, AHeaderWithACommaShiftsEveryField) {
  ChannelFile file("HEAD,1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  DataFile s;
  read_data_file(s, file.rt());
  EXPECT_EQ(s.header, "HEAD");
  for (int p = 1; p <= 6; ++p) EXPECT_EQ(s.table[1][p], p);
  EXPECT_EQ(s.table[2][1], 0);
}

// 40000 is above 32767, the largest signed 16-bit value. The three values before it are already in
// the table, so values are stored one by one and not as a whole record.
TEST(ReadDataFile, OverflowStopsTheReadAndKeepsEarlierCells) {
  ChannelFile file("H\r\n1,2,3,40000,5,6\r\n");
  DataFile s;
  EXPECT_EQ(error_of([&] { read_data_file(s, file.rt()); }), 6);
  EXPECT_EQ(s.table[1][3], 3);
  EXPECT_EQ(s.table[1][4], 0);
}

}  // namespace
