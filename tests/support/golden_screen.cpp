// Golden screens: writing, reading and comparing them.

#include "support/golden_screen.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "host/text/cp437.h"

namespace scenario {
namespace {

// Code 0 shows blank like code 32; the file keeps them apart with a mark.
constexpr char32_t kNulMark = U'\u2400';

// Letters are given out from the left as new attributes turn up. All are ASCII, so the reader can
// count an attribute row in bytes and look letters up in a table of 128.
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Indexed by colour number; backgrounds use the first eight. The names are there for people
// reading the file, since parsing takes the hex digits alone.
constexpr std::array<std::string_view, 16> kColorNames{
    "black",      "blue",        "green",      "cyan",        "red",       "magenta",
    "brown",      "light grey",  "dark grey",  "light blue",  "light green", "light cyan",
    "light red",  "light magenta", "yellow",   "bright white"};

// The code points of a UTF-8 line; nothing for malformed input.
std::optional<std::vector<char32_t>> decode_line(std::string_view s) {
  // Glyphs outside ASCII take several bytes in UTF-8, so a row's 80 columns can be counted only
  // after decoding.
  std::vector<char32_t> out;
  while (!s.empty()) {
    const std::optional<Utf8Char> c = decode_utf8(s);
    if (!c) return std::nullopt;
    out.push_back(c->code_point);
    s.remove_prefix(c->length);
  }
  return out;
}

std::string glyph(std::uint8_t code) {
  return encode_utf8(code == 0 ? kNulMark : cp437_to_unicode(code));
}

std::string describe_attribute(std::uint8_t a) {
  std::ostringstream out;
  // Bit 7 is blinking, bits 4 to 6 the background and bits 0 to 3 the foreground. 0x9E gives
  // "blinking yellow on blue".
  out << (a & 0x80 ? "blinking " : "") << kColorNames[a & 0x0F] << " on "
      << kColorNames[(a >> 4) & 0x07];
  return out.str();
}

std::string hex2(std::uint8_t a) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  return {digits[a >> 4], digits[a & 0x0F]};
}

std::filesystem::path golden_path(std::string_view name) {
  // The path starts from the source folder set at build time, so it doesn't depend on the working
  // directory, and an update rewrites the file in the source tree.
  return std::filesystem::path(VEZOVODA_SOURCE_DIR) / "tests" / "scenario" / "golden" /
         (std::string(name) + ".txt");
}

// A golden file read back.
struct Golden {
  CellGrid grid;
  int border = 0;
  CursorView cursor;
};

std::optional<Golden> parse_golden(std::istream& in, std::string& error) {
  Golden g;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Comment lines go before any line is counted, because the sections are found by fixed
    // positions. A screen row starts with a bar, so its contents can't make it look like a
    // comment.
    if (!line.empty() && line[0] == '#') continue;
    lines.push_back(line);
  }
  // "text", 25 rows, "attributes", 25 rows, "legend", entries, border, cursor.
  if (lines.size() < 54 || lines[0] != "text" || lines[26] != "attributes" || lines[52] != "legend") {
    error = "the file does not have the text, attributes and legend sections";
    return std::nullopt;
  }
  // An empty entry means the legend doesn't define that letter, which is different from attribute
  // 0.
  std::array<std::optional<std::uint8_t>, 128> legend{};
  std::size_t i = 53;
  // An entry is a letter, a blank and two hex digits, as in "a 1F"; the length test guarantees
  // both digits are there. The first line of another form, normally the border line, ends the
  // legend.
  for (; i < lines.size() && lines[i].size() >= 4 && lines[i][1] == ' ' &&
         lines[i].rfind("border", 0) != 0;
       ++i) {
    legend[static_cast<unsigned char>(lines[i][0]) & 0x7F] =
        static_cast<std::uint8_t>(std::stoi(lines[i].substr(2, 2), nullptr, 16));
  }
  // These lines are found by their first word, so their order doesn't matter. An unknown word is
  // ignored, and a missing line leaves the default value.
  for (; i < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    std::string key;
    words >> key;
    if (key == "border") {
      words >> g.border;
    } else if (key == "cursor") {
      std::string visible, shape;
      words >> g.cursor.row >> g.cursor.column >> visible >> shape;
      g.cursor.visible = visible == "visible";
      g.cursor.shape = shape == "half_block" ? CursorShape::half_block : CursorShape::underline;
    }
  }
  for (int r = 1; r <= kScreenRows; ++r) {
    const std::string& text = lines[static_cast<std::size_t>(r)];
    const std::string& attrs = lines[static_cast<std::size_t>(26 + r)];
    const auto glyphs = decode_line(text);
    // A row is 82 long with its two bars, counted in code points for the text and in bytes for the
    // attributes. The left bar takes index 0, so column c is at index c in both.
    if (!glyphs || glyphs->size() != kScreenColumns + 2 || attrs.size() != kScreenColumns + 2) {
      error = "row " + std::to_string(r) + " is not 80 cells between bars";
      return std::nullopt;
    }
    for (int c = 1; c <= kScreenColumns; ++c) {
      const char32_t u = (*glyphs)[static_cast<std::size_t>(c)];
      // The mark is turned back into code 0 before the code page lookup, undoing what glyph did
      // when the file was written.
      const std::optional<std::uint8_t> code =
          u == kNulMark ? std::optional<std::uint8_t>(0) : unicode_to_cp437(u);
      const auto letter = static_cast<unsigned char>(attrs[static_cast<std::size_t>(c)]);
      // A glyph without a code, or a letter the legend lacks, rejects the whole file, so a partly
      // read screen is not compared.
      if (!code || !legend[letter & 0x7F]) {
        error = "row " + std::to_string(r) + ", column " + std::to_string(c) + " cannot be read";
        return std::nullopt;
      }
      g.grid.at(r, c) = Cell{*code, *legend[letter & 0x7F]};
    }
  }
  return g;
}

std::string describe_cell(const Cell& cell) {
  return "'" + glyph(cell.code) + "' " + hex2(cell.attribute) + " (" +
         describe_attribute(cell.attribute) + ")";
}

}  // namespace

// The layout must stay in step with parse_golden, which relies on its line positions, the bars and
// the order of the cursor's words.
std::string render_golden(const CellGrid& grid, std::uint8_t border, const CursorView& cursor) {
  // Indexed by attribute, with a zero byte for one that has no letter yet. Letters follow first
  // appearance, so equal screens give equal files.
  std::string letters_of(256, '\0');
  std::vector<std::uint8_t> order;
  for (const Cell& cell : grid.cells) {
    if (letters_of[cell.attribute] != '\0') continue;
    // More distinct attributes than letters never happens on this program's screens.
    letters_of[cell.attribute] = order.size() < kLetters.size() ? kLetters[order.size()] : '?';
    order.push_back(cell.attribute);
  }
  std::string out = "# 80x25 screen: text, then one letter per cell naming its attribute\ntext\n";
  for (int r = 1; r <= kScreenRows; ++r) {
    out += '|';
    for (int c = 1; c <= kScreenColumns; ++c) out += glyph(grid.at(r, c).code);
    out += "|\n";
  }
  out += "attributes\n";
  for (int r = 1; r <= kScreenRows; ++r) {
    out += '|';
    for (int c = 1; c <= kScreenColumns; ++c) out += letters_of[grid.at(r, c).attribute];
    out += "|\n";
  }
  out += "legend\n";
  for (std::uint8_t a : order) {
    out += std::string(1, letters_of[a]) + " " + hex2(a) + " " + describe_attribute(a) + "\n";
  }
  // to_string writes the byte as a decimal number; appending it directly would add a character.
  out += "border " + std::to_string(border) + "\n";
  out += "cursor " + std::to_string(cursor.row) + " " + std::to_string(cursor.column) + " " +
         (cursor.visible ? "visible" : "hidden") + " " +
         (cursor.shape == CursorShape::half_block ? "half_block" : "underline") + "\n";
  return out;
}

::testing::AssertionResult matches_golden(const Outcome& outcome, std::string_view name) {
  const std::filesystem::path path = golden_path(name);
  // Rendered before the file is looked at, because the update and the failure messages for a
  // missing file or differing screen all show or store it.
  const std::string rendered = render_golden(outcome.screen, outcome.border, outcome.cursor);
  const char* update = std::getenv("VEZOVODA_UPDATE_GOLDEN");
  // In this mode the screen is stored and the result is success without a comparison, so such a
  // run checks nothing against the old file.
  if (update != nullptr && std::string_view(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << rendered;
    return ::testing::AssertionSuccess() << "rewrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure()
           << "no golden screen " << path << "; set VEZOVODA_UPDATE_GOLDEN=1 to write it. "
           << "The screen now:\n" << rendered;
  }
  std::string error;
  const std::optional<Golden> golden = parse_golden(in, error);
  if (!golden) return ::testing::AssertionFailure() << path << ": " << error;

  std::ostringstream diff;
  int differences = 0;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      const Cell& want = golden->grid.at(r, c);
      const Cell& got = outcome.screen.at(r, c);
      // Cells are compared by code and attribute after parsing, so a different choice of letters
      // in the file makes no difference.
      if (want == got) continue;
      // Counting goes on past 40 while the listing stops, so the total stays right and a wholly
      // different screen doesn't flood the message.
      if (++differences <= 40) {
        diff << "  row " << r << ", column " << c << ": want " << describe_cell(want) << ", got "
             << describe_cell(got) << "\n";
      }
    }
  }
  if (golden->border != outcome.border) {
    ++differences;
    // The braces turn the byte into an int, which the stream prints as a number and not as a
    // character.
    diff << "  border: want " << golden->border << ", got " << int{outcome.border} << "\n";
  }
  // The golden holds the DOS cursor; where a hidden terminal cursor rests is the e2e tests' to see.
  CursorView want = golden->cursor;
  // The resting place is copied from the outcome into a local copy, so the comparison below can
  // differ only in the other cursor fields.
  want.rest_row = outcome.cursor.rest_row;
  want.rest_column = outcome.cursor.rest_column;
  if (!(want == outcome.cursor)) {
    ++differences;
    diff << "  cursor: want " << golden->cursor.row << "," << golden->cursor.column
         << (golden->cursor.visible ? " visible" : " hidden") << ", got " << outcome.cursor.row
         << "," << outcome.cursor.column << (outcome.cursor.visible ? " visible" : " hidden")
         << "\n";
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differences << " difference(s) from " << path << ":\n" << diff.str()
         << "The screen now:\n" << rendered;
}

}  // namespace scenario
