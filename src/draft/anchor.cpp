// Finding a heading among the lines passed since the last checked line.
#include "draft/anchor.h"

#include <algorithm>
#include <vector>

#include "draft/commands.h"
#include "draft/line_view.h"
#include "draft/passed.h"

namespace draft {
namespace {

bool has_digit(std::string_view text) { return std::any_of(text.begin(), text.end(), textio::is_digit); }

// A passed line: its visible columns and where it starts.
struct PassedLine {
  std::string text;
  int64_t offset = 0;
};

// The passed lines of one reference: all of them read, the last kMaxAnchorDistance kept.
std::vector<PassedLine> last_passed(const RefCursor& c) {
  std::vector<PassedLine> all;
  if (c.passed_count == 0) return all;
  PassedLines reader = passed_lines(c, c.passed_to);
  std::string_view line;
  std::vector<PassedLine> ring(static_cast<std::size_t>(kMaxAnchorDistance));
  int64_t n = 0;
  while (reader.next(line)) {
    PassedLine& kept = ring[static_cast<std::size_t>(n++ % kMaxAnchorDistance)];
    kept.text.assign(visible(line));
    kept.offset = reader.offset();
  }
  // The stretch ends where the last passed line ends: an empty last line reads as none.
  if (n < c.passed_count) ring[static_cast<std::size_t>(n++ % kMaxAnchorDistance)] = PassedLine{{}, c.passed_to};
  const int64_t kept = std::min(n, kMaxAnchorDistance);
  for (int64_t i = n - kept; i < n; ++i) all.push_back(std::move(ring[static_cast<std::size_t>(i % kMaxAnchorDistance)]));
  return all;
}

// A heading's label: its leading words (no digits: those change between runs; no tab or
// colour code, which are no part of a word), blanks as they stand, at most kMaxLabel long.
std::string_view heading_label(std::string_view line) {
  line = visible(line);
  std::size_t start = 0;
  while (start < line.size() && is_blank(line[start])) ++start;
  std::size_t end = start;
  for (std::size_t at = start; at < line.size();) {
    std::size_t word_end = at;
    while (word_end < line.size() && !is_blank(line[word_end])) ++word_end;
    const std::string_view word = line.substr(at, word_end - at);
    if (has_digit(word) || word.find_first_of("\t\x1b") != std::string_view::npos || word_end - start > kMaxLabel) break;
    end = word_end;
    at = word_end;
    while (at < line.size() && is_blank(line[at])) ++at;
  }
  return line.substr(start, end - start);
}

}  // namespace

std::optional<Anchor> anchor_commands(std::span<const RefCursor> cursors, int64_t count, std::string_view row_start) {
  std::vector<std::vector<PassedLine>> passed;
  for (const RefCursor& c : cursors) passed.push_back(last_passed(c));
  for (int64_t k = 1; k <= kMaxAnchorDistance && (count == 0 || k < count); ++k) {
    // The candidate stands k lines before the line to reach, in the first reference.
    if (static_cast<int64_t>(passed[0].size()) < k) break;
    const std::string_view label = heading_label(passed[0][passed[0].size() - static_cast<std::size_t>(k)].text);
    if (label.size() < 2) continue;
    bool leads = true;
    for (std::size_t r = 0; r < cursors.size() && leads; ++r) {
      const RefCursor& c = cursors[r];
      const auto& lines = passed[r];
      if (static_cast<int64_t>(lines.size()) < k) {
        leads = false;
        break;
      }
      const std::size_t at = lines.size() - static_cast<std::size_t>(k);
      leads = find_from(lines[at].text, 1, label) != 0;
      // F finds it there first: not after the cursor on the last checked line, not on a line
      // passed before.
      if (leads && c.has_line) leads = find_from(c.line, c.pos, label) == 0;
      if (leads && c.passed_count > static_cast<int64_t>(lines.size())) {
        PassedLines reader = passed_lines(c, lines[0].offset);
        std::string_view line;
        while (leads && reader.next(line)) leads = find_from(line, 1, label) == 0;
      }
      for (std::size_t i = 0; i < at && leads; ++i) leads = find_from(lines[i].text, 1, label) == 0;
    }
    if (!leads) continue;
    auto command = delimited('F', label);
    if (!command) continue;
    // The row by its start, when F would find it nowhere before the row in any reference.
    bool by_start = !row_start.empty();
    for (std::size_t r = 0; r < cursors.size() && by_start; ++r) {
      const auto& lines = passed[r];
      const std::size_t at = lines.size() - static_cast<std::size_t>(k);
      const int32_t label_at = find_from(lines[at].text, 1, label);
      by_start = find_from(lines[at].text, label_at + static_cast<int32_t>(label.size()), row_start) == 0;
      for (std::size_t i = at + 1; i < lines.size() && by_start; ++i) by_start = find_from(lines[i].text, 1, row_start) == 0;
    }
    if (by_start) {
      if (auto then = delimited('F', row_start)) return Anchor{*command + " " + *then, true};
    }
    // A count from the heading passes no line that not every reference prints there.
    const bool regular = std::all_of(cursors.begin(), cursors.end(), [&](const RefCursor& c) {
      return c.irregular_at < c.passed_count - k + 1;
    });
    if (!regular) continue;
    return Anchor{*command + " N" + std::to_string(k), false};
  }
  return std::nullopt;
}

}  // namespace draft
