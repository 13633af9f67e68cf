/*
 * Checks how a nine-field configuration record is read from channel 1, and that it survives being
 * written and read again. ChannelFile supplies contents with the channel already open for input,
 * read_config_record fills a ConfigRecord, and record_of turns that into a Record that can be
 * compared and printed. A successful read closes the channel, while an error leaves it open with
 * the earlier fields already stored.
 */
#include <gtest/gtest.h>

#include "files/config_record.h"
#include "support/channel_file.h"

namespace {

using files_test::ChannelFile;
using test_support::error_of;

// The members stand in the order of the fields in the file, so the expected rows below can be read
// against their contents. The stream operator lets a failed comparison print the values.
struct Record {
  std::string state_letter, monitor_answer;
  std::int16_t reset_number, carried_number, fg, bg, border, accent;
  std::string carried_text;
  friend bool operator==(const Record&, const Record&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Record& r) {
    return os << r.state_letter << "|" << r.monitor_answer << "|" << r.reset_number << "|"
              << r.carried_number << "|" << r.fg << "|" << r.bg << "|" << r.border << "|"
              << r.accent << "|" << r.carried_text;
  }
};
Record record_of(const ConfigRecord& s) {
  return {s.state_letter, s.monitor_answer, s.reset_number, s.carried_number, s.fg_color,
          s.bg_color,     s.border_color,   s.accent_color, s.carried_text};
}

TEST(ReadConfigRecord, RecordsAsTheReaderTakesThem) {
  struct Case {
    std::string_view what;
    std::string_view contents;
    Record want;
  };
  // A comma ends a text field just as a line end does, so after "C,Y" the ninth field is "rest"
  // and "more" is never read. An empty ninth line is a valid empty text.
  const Case cases[] = {
      {"the reset record", "N\r\nN\r\n0\r\n-5\r\n7\r\n0\r\n0\r\n15\r\n\r\n",
       {"N", "N", 0, -5, 7, 0, 0, 15, ""}},
      {"a quoted ninth line", "C\r\nY\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\"a,b\"\r\n",
       {"C", "Y", 1, 2, 3, 4, 5, 6, "a,b"}},
      {"C,Y on one line takes every later field a line early",
       "C,Y\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nrest\r\nmore\r\n",
       {"C", "Y", 1, 2, 3, 4, 5, 6, "rest"}},
      {"no CR LF after the ninth line", "C\r\nY\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nend",
       {"C", "Y", 1, 2, 3, 4, 5, 6, "end"}},
  };
  for (const Case& c : cases) {
    ChannelFile file(c.contents);
    ConfigRecord s;
    read_config_record(s, file.rt());
    EXPECT_EQ(record_of(s), c.want) << c.what;
    EXPECT_FALSE(file.table().channels[1].open) << c.what;
  }
}

TEST(ReadConfigRecord, AnErrorStopsAtItsFieldAndLeavesTheChannelOpen) {
  struct Case {
    std::string_view what;
    std::string_view contents;
    int error;
    Record want;  // from a state of "x", "x", 9 everywhere
  };
  // Byte 26 ends the input even with "2" behind it; the literal is split there so that the 2 is
  // not taken into the hex escape. 40000 is above 32767, so it overflows with error 6 and its
  // field keeps the 9.
  const Case cases[] = {
      {"the ninth line missing", "C\r\nY\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", 62,
       {"C", "Y", 1, 2, 3, 4, 5, 6, "x"}},
      {"an empty file", "", 62, {"x", "x", 9, 9, 9, 9, 9, 9, "x"}},
      {"cut short by byte 26", "C\r\nY\r\n1\r\n\x1A" "2\r\n", 62,
       {"C", "Y", 1, 9, 9, 9, 9, 9, "x"}},
      {"40000 in the fifth field", "C\r\nY\r\n1\r\n2\r\n40000\r\n4\r\n5\r\n6\r\nt\r\n", 6,
       {"C", "Y", 1, 2, 9, 9, 9, 9, "x"}},
  };
  for (const Case& c : cases) {
    ChannelFile file(c.contents);
    ConfigRecord s;
    // Marker values show which fields were reached: those from the failing one onward must still
    // hold them.
    s.state_letter = s.monitor_answer = s.carried_text = "x";
    s.reset_number = s.carried_number = s.fg_color = s.bg_color = s.border_color =
        s.accent_color = 9;
    EXPECT_EQ(error_of([&] { read_config_record(s, file.rt()); }), c.error) << c.what;
    EXPECT_EQ(record_of(s), c.want) << c.what;
    EXPECT_TRUE(file.table().channels[1].open) << c.what;
  }
}

TEST(ReadConfigRecord, WrittenAndReadBackGivesTheSameValues) {
  ChannelFile file("");
  // Channel 1 is open for input on this same file, and opening it again for output would be
  // refused.
  close_file(file.table(), 1);
  ConfigRecord out;
  out.state_letter = "C";
  out.monitor_answer = "Y";
  // The two ends of the 16-bit range, to show that neither overflows on the way back.
  out.reset_number = -32768;
  out.carried_number = 32767;
  out.fg_color = 14;
  out.bg_color = 1;
  out.border_color = 3;
  out.accent_color = 12;
  out.carried_text = "carried \t text\xB0";
  open_file(file.table(), "a:in.dat", 1, ChannelMode::output);
  write_config_record(out, file.rt());
  open_file(file.table(), "a:in.dat", 1, ChannelMode::input);
  ConfigRecord in;
  read_config_record(in, file.rt());
  EXPECT_EQ(record_of(in), record_of(out));
}

TEST(ReadConfigRecord, AQuotedTextWrittenBackLosesItsQuotes) {
  ChannelFile file("C\r\nY\r\n0\r\n0\r\n7\r\n0\r\n0\r\n15\r\n\"a,b\"\r\n");
  ConfigRecord s;
  read_config_record(s, file.rt());
  ASSERT_EQ(s.carried_text, "a,b");
  // No close is needed first, because the successful read has closed channel 1.
  open_file(file.table(), "a:in.dat", 1, ChannelMode::output);
  write_config_record(s, file.rt());
  EXPECT_EQ(file.folder.get("IN.DAT"), "C\r\nY\r\n0\r\n0\r\n7\r\n0\r\n0\r\n15\r\na,b\r\n");
  open_file(file.table(), "a:in.dat", 1, ChannelMode::input);
  read_config_record(s, file.rt());
  // Without its quotes the text is cut at the comma, so a second round trip does not keep "a,b".
  EXPECT_EQ(s.carried_text, "a");
}

}  // namespace
