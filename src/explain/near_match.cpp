// Loose matching by a folded copy of the line: lower case, each run of blanks as one blank, with
// the column of every folded character kept to map a match back to the line.
#include "explain/near_match.h"

#include <algorithm>
#include <vector>

#include "explain/line_reader.h"

namespace explain {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct Folded {
  std::string text;
  std::vector<int32_t> columns;  // column in the original of each folded character
};

Folded fold(std::string_view s, int32_t first_column) {
  Folded f;
  f.text.reserve(s.size());
  f.columns.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ' ' && !f.text.empty() && f.text.back() == ' ') continue;
    f.text += lower(c);
    f.columns.push_back(first_column + static_cast<int32_t>(i));
  }
  return f;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string collapse_blanks(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

}  // namespace

std::optional<NearMatch> find_loosely(std::string_view line, int32_t from, std::string_view text) {
  if (text.empty() || from < 1 || static_cast<std::size_t>(from) > line.size()) return std::nullopt;
  const Folded folded_line = fold(line.substr(static_cast<std::size_t>(from - 1)), from);
  const Folded folded_text = fold(text, 1);
  const std::size_t at = folded_line.text.find(folded_text.text);
  if (at == std::string::npos) return std::nullopt;
  NearMatch m;
  m.column = folded_line.columns[at];
  const std::size_t last_folded = at + folded_text.text.size() - 1;
  int32_t last_column = folded_line.columns[last_folded];
  // A blank run folded into its first blank ends where the run ends.
  if (line[static_cast<std::size_t>(last_column - 1)] == ' ') {
    while (static_cast<std::size_t>(last_column) < line.size() && line[static_cast<std::size_t>(last_column)] == ' ') {
      ++last_column;
    }
  }
  m.length = last_column - m.column + 1;
  const std::string_view found = line.substr(static_cast<std::size_t>(m.column - 1), static_cast<std::size_t>(m.length));
  m.case_differs = collapse_blanks(found) != collapse_blanks(text);
  m.blanks_differ = !equal_ignoring_case(found, text);
  m.line_text = std::string(line);
  return m;
}

SearchStory look_around(const std::string& path, int64_t from_line, int32_t from_column, std::string_view text) {
  SearchStory story;
  LineReader reader;
  if (text.empty() || !open_reader(reader, path)) return story;
  const int64_t start_line = std::max<int64_t>(from_line, 1);
  const int32_t start_column = from_line >= 1 ? std::max(from_column, 1) : 1;
  while (next_line(reader)) {
    const std::string_view line = reader.line;
    if (reader.number == from_line) story.start_line = reader.line;
    if (reader.number <= start_line) {
      // Exact places before the start: the whole of earlier lines, the start line up to the cursor.
      const std::size_t limit = reader.number < start_line ? line.size() : static_cast<std::size_t>(start_column - 1);
      std::size_t at = line.find(text);
      while (at != std::string_view::npos && at + text.size() <= limit) {
        NearMatch m;
        m.line = reader.number;
        m.column = static_cast<int32_t>(at) + 1;
        m.length = static_cast<int32_t>(text.size());
        m.line_text = reader.line;
        story.exact_before = std::move(m);
        at = line.find(text, at + 1);
      }
    }
    if (reader.number >= start_line && !story.near_after) {
      const int32_t from = reader.number == start_line ? start_column : 1;
      if (auto m = find_loosely(line, from, text)) {
        m->line = reader.number;
        story.near_after = std::move(m);
      }
    }
    if (story.near_after && reader.number >= start_line) break;
  }
  return story;
}

}  // namespace explain
