// Reading and writing response files.

#include "host/keys/response_file.h"

#include <algorithm>
#include <vector>

#include "host/keys/response_parser.h"
#include "host/text/cp437.h"
#include "platform/pc_keys.h"

namespace {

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
  // A piece at a time, so that the steps between text and script stay few.
  constexpr std::size_t kPiece = 1 << 16;
  ResponseFile result;
  result.keys.reserve(text.size());
  ResponseParser parser;
  std::vector<ScriptStep> steps;
  for (std::size_t at = 0; !parser.finished();) {
    const std::size_t end = std::min(text.size(), at + kPiece);
    at += parser.parse(text.substr(at, end - at), end == text.size(), &steps);
    for (const ScriptStep& step : steps) {
      if (step.kind == StepKind::key) result.keys.add(step.key);
      if (step.kind == StepKind::burst_start) result.keys.begin_burst();
      if (step.kind == StepKind::burst_end) result.keys.end_burst();
    }
    steps.clear();
  }
  result.error = parser.error();
  if (result.error) result.keys = KeyScript{};
  return result;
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
