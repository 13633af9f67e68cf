// Reading and writing response files.

#include "host/keys/response_file.h"

#include <charconv>

#include "host/text/cp437.h"
#include "platform/pc_keys.h"

namespace {

struct Parser {
  std::string_view text;
  std::size_t at = 0;       // byte offset of the next character
  std::int64_t line = 1;
  std::int64_t column = 1;  // in characters
  bool in_group = false;    // between {(} and {)}
  ResponseFile result;

  bool at_line_start() const { return column == 1; }

  void fail(std::int64_t line_of_error, std::int64_t column_of_error, std::string message) {
    result.error = ResponseFileError{line_of_error, column_of_error, std::move(message)};
  }

  void press(Key key) { result.keys.add(key); }

  void skip_comment() {
    while (at < text.size() && text[at] != '\n') ++at;
  }

  void next_line() {
    ++at;
    ++line;
    column = 1;
  }

  // "{(", "{)", "{Name}" or "{Scan N}"; at points at the "{".
  void named(std::int64_t start_column) {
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
      result.keys.begin_burst();
    } else if (name == ")") {
      if (!in_group) return fail(line, start_column, "{)} without a group {(} to close");
      in_group = false;
      result.keys.end_burst();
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
    result.keys.reserve(text.size());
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
    if (result.error) result.keys = KeyScript{};
  }
};

// Appends one key as response-file text.
void append_key_text(std::string& out, Key key) {
  if (key.code == '{') {
    out += "{{";
  } else if (key.code == '}') {
    out += "}}";
  } else if (key.code >= 32 && key.code < 127) {
    out += static_cast<char>(key.code);
  } else if (const NamedKey* row = find_key_name(key)) {
    out += '{';
    out += row->name;
    out += '}';
  } else if (key.code != 0) {
    // Codes without a name (30, 31, 127-255) are written as their glyph.
    out += encode_utf8(cp437_to_unicode(key.code));
  } else {
    out += "{Scan " + std::to_string(key.scan) + "}";
  }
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

std::string write_response_file(const KeyScript& keys) {
  std::string out = "# vezovoda response file: one key per character, {Name} for named keys\n";
  bool in_burst = false;
  Key last;  // the last key written
  ScriptStep step;
  for (std::size_t at = 0; at < keys.end();) {
    at = keys.read(at, step);
    if (step.kind == StepKind::burst_start) {
      out += "{(}";
      in_burst = true;
      continue;
    }
    if (step.kind == StepKind::key) {
      // A # at the start of a line would read as a comment; a group of one
      // key is the same lone key.
      const bool line_start = out.back() == '\n';
      if (!in_burst && line_start && step.key == character_key('#')) {
        out += "{(}#{)}";
      } else {
        append_key_text(out, step.key);
      }
      last = step.key;
      if (in_burst) continue;
    } else {
      out += "{)}";
      in_burst = false;
    }
    // After a lone key or a burst that ends in Enter, a new line.
    if (last == character_key(13)) out += '\n';
  }
  return out;
}

std::string response_key_name(Key key) {
  std::string name;
  append_key_text(name, key);
  return name;
}
