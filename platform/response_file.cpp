// Reading and writing response files.

#include "platform/response_file.h"

#include <charconv>

#include "platform/cp437.h"
#include "platform/pc_keys.h"

namespace {

struct Parser {
  std::string_view text;
  std::size_t at = 0;     // byte offset of the next character
  int line = 1;
  int column = 1;         // in characters
  bool in_group = false;  // between {(} and {)}
  ResponseFile result;
  KeyBurst group;         // the keys of the open group

  bool at_line_start() const { return column == 1; }

  void fail(int line_of_error, int column_of_error, std::string message) {
    result.error = ResponseFileError{line_of_error, column_of_error, std::move(message)};
  }

  void press(Key key) {
    if (in_group) {
      group.push_back(key);
    } else {
      result.bursts.push_back(KeyBurst{key});
    }
  }

  void skip_comment() {
    while (at < text.size() && text[at] != '\n') ++at;
  }

  void next_line() {
    ++at;
    ++line;
    column = 1;
  }

  // "{(", "{)", "{Name}" or "{Scan N}"; at points at the "{".
  void named(int start_column) {
    std::size_t close = text.find_first_of("}\n", at + 1);
    if (close == std::string_view::npos || text[close] != '}') {
      fail(line, start_column, "unclosed brace: a { needs its } on the same line (a literal { is {{)");
      return;
    }
    std::string_view name = text.substr(at + 1, close - at - 1);
    for (std::size_t i = at; i <= close;) {  // columns count characters, not bytes
      std::optional<Utf8Char> c = decode_utf8(text.substr(i));
      i += c ? c->length : 1;
      ++column;
    }
    at = close + 1;
    if (name == "(") {
      if (in_group) return fail(line, start_column, "a group {(} opened inside a group");
      in_group = true;
    } else if (name == ")") {
      if (!in_group) return fail(line, start_column, "{)} without a group {(} to close");
      in_group = false;
      if (!group.empty()) result.bursts.push_back(group);
      group.clear();
    } else if (std::optional<Key> key = scan_key(name)) {
      press(*key);
    } else if (const NamedKey* row = find_named_key(name)) {
      press(row->key);
    } else {
      fail(line, start_column, "unknown key name {" + std::string(name) + "}");
    }
  }

  // "Scan N" with N 0-255 (case ignored in the word).
  static std::optional<Key> scan_key(std::string_view name) {
    constexpr std::string_view kWord = "scan ";
    if (name.size() <= kWord.size()) return std::nullopt;
    for (std::size_t i = 0; i < kWord.size(); ++i) {
      char c = name[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != kWord[i]) return std::nullopt;
    }
    std::string_view digits = name.substr(kWord.size());
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size() || value > 255) return std::nullopt;
    return extended_key(static_cast<std::uint8_t>(value));
  }

  void character() {
    std::optional<Utf8Char> c = decode_utf8(text.substr(at));
    if (!c) return fail(line, column, "not UTF-8 text");
    // A control character in the file (a tab, say) is the key of its code.
    std::optional<std::uint8_t> code = c->code_point < 0x20
                                           ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(c->code_point))
                                           : unicode_to_cp437(c->code_point);
    if (!code || *code == 0) {
      // Code 0 is no character key: the PC delivers NUL as {Ctrl+2}.
      char hex[16];
      auto [end, error] = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(c->code_point), 16);
      (void)error;
      return fail(line, column,
                  "character U+" + std::string(hex, end) + " has no code page 437 key");
    }
    press(character_key(*code));
    at += c->length;
    ++column;
  }

  void run() {
    while (at < text.size() && !result.error) {
      char c = text[at];
      if (c == '\n') {
        next_line();
      } else if (c == '\r') {
        ++at;  // CR LF line ends: the CR is no key either
      } else if (c == '#' && at_line_start()) {
        skip_comment();
      } else if (c == '{' && at + 1 < text.size() && text[at + 1] == '{') {
        press(character_key('{'));
        at += 2, column += 2;
      } else if (c == '}' && at + 1 < text.size() && text[at + 1] == '}') {
        press(character_key('}'));
        at += 2, column += 2;
      } else if (c == '{') {
        named(column);
      } else if (c == '}') {
        fail(line, column, "a lone } (a literal } is }})");
      } else {
        character();
      }
    }
    if (!result.error && in_group) fail(line, column, "a group {(} is not closed by {)}");
    if (result.error) result.bursts.clear();
  }
};

// One key as response-file text.
std::string key_text(Key key) {
  if (key.code == '{') return "{{";
  if (key.code == '}') return "}}";
  if (key.code >= 32 && key.code < 127) return std::string(1, static_cast<char>(key.code));
  if (const NamedKey* row = find_key_name(key)) return "{" + std::string(row->name) + "}";
  // Codes without a name (30, 31, 127-255) are written as their glyph.
  if (key.code != 0) return encode_utf8(cp437_to_unicode(key.code));
  return "{Scan " + std::to_string(key.scan) + "}";
}

}  // namespace

ResponseFile parse_response_file(std::string_view text) {
  Parser parser;
  parser.text = text;
  parser.run();
  return std::move(parser.result);
}

std::string describe(const ResponseFileError& error) {
  return "line " + std::to_string(error.line) + ", column " + std::to_string(error.column) + ": " +
         error.message;
}

std::string write_response_file(const std::vector<KeyBurst>& bursts) {
  std::string body;
  bool line_start = true;
  for (const KeyBurst& burst : bursts) {
    std::string piece;
    if (burst.size() > 1) piece += "{(}";
    for (Key key : burst) piece += key_text(key);
    if (burst.size() > 1) piece += "{)}";
    // A # at the start of a line would read as a comment; a group of one
    // key is the same lone key.
    if (line_start && piece == "#") piece = "{(}#{)}";
    body += piece;
    line_start = burst.back() == character_key(13);
    if (line_start) body += '\n';
  }
  return "# vezovoda response file: one key per character, {Name} for named keys\n" + body;
}

std::string response_key_name(Key key) { return key_text(key); }
