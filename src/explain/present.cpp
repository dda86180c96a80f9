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

bool is_control(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; }

}  // namespace

std::string printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (is_control(static_cast<unsigned char>(c))) c = '?';
  }
  return shown;
}

std::string marker_line(const ShownLine& shown) {
  const int32_t last = std::max(shown.caret, shown.field_last);
  std::string marks;
  for (int32_t col = 1; col <= last; ++col) {
    const auto at = static_cast<std::size_t>(col - 1);
    char mark = at < shown.text.size() && shown.text[at] == '\t' ? '\t' : ' ';
    if (col >= shown.field_first && col <= shown.field_last) mark = '~';
    if (col == shown.caret) mark = '^';
    marks += mark;
  }
  while (!marks.empty() && marks.back() == ' ') marks.pop_back();
  return marks;
}

std::string present(const Style& style, const Files& files, const Finding& finding) {
  std::string out;
  append_diagnostic(out, style, files.instruction_file, finding.place, finding.severity, finding.message);
  for (const ShownLine& shown : finding.shown) {
    if (shown.number <= 0) continue;
    std::string_view text = shown.text;
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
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
    append_diagnostic(out, style, files.instruction_file, finding.place, Severity::kNote, note);
  }
  return out;
}

}  // namespace explain
