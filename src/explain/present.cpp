// Formatting of findings: the location prefix, the severity word, the shown line and its marker.
#include "explain/present.h"

#include <algorithm>

namespace explain {
namespace {

std::string location(std::string_view file, const Place& place) {
  std::string text(file);
  if (place.line > 0) {
    text += ':' + std::to_string(place.line);
    if (place.column > 0) text += ':' + std::to_string(place.column);
  }
  text += ':';
  return text;
}

void append_diagnostic(std::string& out, const Style& style, std::string_view file, const Place& place,
                       Severity severity, std::string_view message) {
  out += paint(style, Tone::kLocation, location(file, place));
  out += ' ';
  switch (severity) {
    case Severity::kError: out += paint(style, Tone::kError, "error:"); break;
    case Severity::kWarning: out += paint(style, Tone::kWarning, "warning:"); break;
    case Severity::kNote: out += paint(style, Tone::kNote, "note:"); break;
  }
  out += ' ';
  out += message;
  out += '\n';
}

// The argument must be unsigned: as a signed char, a byte from 0x80 up would be negative, pass the
// `< 0x20` test and turn UTF-8 text into question marks.
bool is_control(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; }

}  // namespace

// Each control byte is replaced by exactly one '?', so the length and the columns stay as they
// were. The tab is kept because marker_line repeats it.
std::string printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (is_control(static_cast<unsigned char>(c))) c = '?';
  }
  return shown;
}

std::string marker_line(const ShownLine& shown) {
  // A few blanks past the line's text are drawn; a cursor farther right (a B on a blank line
  // leaves it at 1025) stands just past the text, with its true column written out.
  constexpr int32_t kBlanksDrawn = 16;
  std::string_view text = shown.text;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // The last column at which a caret is drawn in place. With 10 characters of text it is 27: a
  // caret at 20 is drawn at 20, while one at 1025 is drawn at 11 and its true column is added in
  // words.
  const int32_t shown_end = static_cast<int32_t>(text.size()) + 1 + kBlanksDrawn;
  const bool caret_beyond = shown.caret > shown_end;
  const int32_t caret = caret_beyond ? static_cast<int32_t>(text.size()) + 1 : shown.caret;
  const int32_t field_last = std::min(shown.field_last, shown_end);
  const int32_t last = std::max(caret, field_last);
  std::string marks;
  for (int32_t col = 1; col <= last; ++col) {
    const auto at = static_cast<std::size_t>(col - 1);
    // Later assignments win: the field's '~' replaces the blank or tab, and the caret replaces
    // both. Columns start at 1, so a caret of 0 draws nothing.
    char mark = at < text.size() && text[at] == '\t' ? '\t' : ' ';
    if (col >= shown.field_first && col <= field_last) mark = '~';
    if (col == caret) mark = '^';
    marks += mark;
  }
  while (!marks.empty() && marks.back() == ' ') marks.pop_back();
  if (caret_beyond) marks += " (cursor at column " + std::to_string(shown.caret) + ", past the text)";
  return marks;
}

std::string present(const Style& style, const Files& files, const Finding& finding) {
  std::string out;
  append_diagnostic(out, style, files.instruction_file, finding.place, finding.severity, finding.message);
  for (const ShownLine& shown : finding.shown) {
    if (shown.number <= 0) continue;
    std::string_view text = shown.text;
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // The prefix is kept unpainted so that its size gives the indent of the marker line; colour
    // codes take no columns on the screen and must not be counted.
    const std::string prefix = std::string(files.test_file) + ':' + std::to_string(shown.number) + ": ";
    out += paint(style, Tone::kLocation, prefix);
    out += printable(text);
    out += '\n';
    const std::string marks = marker_line(shown);
    if (!marks.empty()) {
      out += std::string(prefix.size(), ' ');
      out += paint(style, Tone::kMarker, marks);
      out += '\n';
    }
  }
  for (const std::string& note : finding.notes) {
    // Notes repeat the finding's own place, so a tool that reads line by line can still tie them
    // to the same command.
    append_diagnostic(out, style, files.instruction_file, finding.place, Severity::kNote, note);
  }
  return out;
}

}  // namespace explain
