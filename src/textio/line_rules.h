// The rules of a line, for every reader of a test or an instruction file (the validator's line
// files, the explainer's second look at a file, the drafter's references): where a line ends and
// what it holds.
//
// A line ends at a line feed, which is not part of it, or at the end of the data: the bytes after
// the last line feed are one more line. A carriage return just before that end is not part of the
// line either. A line that holds only byte 26 (control-Z) ends the file: it is not a line, and
// nothing after it is read. A field keeps the first kLineColumns bytes of a line. NUL, tab and
// every other byte are ordinary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/field.h"

namespace textio {

inline constexpr char kLineFeed = '\n';
inline constexpr char kCarriageReturn = '\r';
inline constexpr char kEndOfFileByte = '\x1a';

// What a line holds, from its bytes before the line feed (or to the end of the data).
struct LineText {
  std::string_view text;    // the line without a carriage return at its end, not yet cut to columns
  bool ends_file = false;   // the line holds only byte 26: the file ends before it
};

constexpr LineText line_text(std::string_view line) {
  if (!line.empty() && line.back() == kCarriageReturn) line.remove_suffix(1);
  if (line.size() == 1 && line[0] == kEndOfFileByte) return {{}, true};
  return {line, false};
}

// The part of a line's text that a field keeps: its first kLineColumns bytes.
constexpr std::string_view held_columns(std::string_view text) {
  return text.substr(0, static_cast<std::size_t>(kLineColumns));
}

// One line cut off the front of some data.
enum class LineCutKind : uint8_t {
  kLine,       // a line: `text` and `next` are set
  kEndOfFile,  // no line: the data ended, or the line there holds only byte 26
  kNeedMore,   // no line feed yet, and more data may follow: read more and cut again
};

struct LineCut {
  LineCutKind kind = LineCutKind::kEndOfFile;
  std::string_view text;    // what the line holds (line_text), not yet cut to columns
  std::size_t next = 0;     // the bytes the line takes, its line feed included
};

// The line at the front of `data`; `data_ended`: no byte follows `data`.
inline LineCut cut_line(std::string_view data, bool data_ended) {
  const auto* lf =
      data.empty() ? nullptr : static_cast<const char*>(std::memchr(data.data(), kLineFeed, data.size()));
  std::string_view line = data;
  std::size_t next = data.size();
  if (lf != nullptr) {
    line = data.substr(0, static_cast<std::size_t>(lf - data.data()));
    next = line.size() + 1;
  } else if (!data_ended) {
    return {LineCutKind::kNeedMore, {}, 0};
  } else if (data.empty()) {
    return {LineCutKind::kEndOfFile, {}, 0};
  }
  const LineText held = line_text(line);
  if (held.ends_file) return {LineCutKind::kEndOfFile, {}, 0};
  return {LineCutKind::kLine, held.text, next};
}

}  // namespace textio
