/*
 * Proposes words of a matched line as search labels and tests whether a search for one would land
 * on that line in every reference. Candidates are token ranges picked from the field plans;
 * label_text turns one into a text common to all references and records its column in each. The
 * two search tests compare what find_from returns with those columns, so they need the starts of a
 * successful label_text call for the same choice.
 */
#include "draft/labels.h"

#include <algorithm>

#include "draft/line_view.h"
#include "draft/passed.h"

namespace draft {

std::optional<std::string_view> label_text(std::span<const std::string_view> lines,
                                           const std::vector<LineTokens>& toks, const LabelChoice& c,
                                           std::span<int32_t> starts) {
  const std::size_t j = c.first;
  const std::size_t e = c.last;
  const bool to_number = c.to_number;
  std::optional<std::string_view> text;
  std::fill(starts.begin(), starts.end(), 0);
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const Token& first = toks[r].tokens[j];
    const Token& last = toks[r].tokens[e];
    // Words without the tabs and colour codes at their ends.
    const int32_t begin = has_core(first) ? first.core_start : first.start;
    const int32_t end = to_number ? last.number_start : has_core(last) ? last.core_end : last.end;
    // Token columns count from 1 and the end is exclusive, so an empty range is refused here,
    // which also keeps text->back() below valid.
    if (end <= begin) return std::nullopt;
    const std::string_view t = visible(lines[r]).substr(static_cast<std::size_t>(begin - 1),
                                                        static_cast<std::size_t>(end - begin));
    if (text && t != *text) return std::nullopt;
    text = t;
    starts[r] = begin;
  }
  // No tab or colour code, which are no part of a word.
  if (!text || text->size() > kMaxLabel || is_blank(text->back()) ||
      std::any_of(text->begin(), text->end(), [](char ch) { return ch == '\t' || ch == '\x1b'; })) {
    return std::nullopt;
  }
  // The view lies in the last reference's line and lasts no longer than that line's bytes.
  return text;
}

bool label_leads_here(std::span<const RefCursor> cursors, std::span<const std::string_view> lines,
                      std::string_view text, std::span<const int32_t> starts, std::span<const uint8_t> like_first) {
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const RefCursor& c = cursors[r];
    // The first reference has already passed this same search, or the function would have
    // returned.
    const bool last_like_first = r > 0 && c.like_first && c.pos == cursors[0].pos;
    if (c.has_line && !last_like_first && find_from(c.line, c.pos, text) != 0) return false;
    if (c.passed_count > 0) {
      PassedLines reader = passed_lines(c, c.passed_to);
      std::string_view passed;
      while (reader.next(passed)) {
        if (find_from(passed, 1, text) != 0) return false;
      }
    }
    if (r > 0 && like_first[r] && starts[r] == starts[0]) continue;
    // Equality also refuses an earlier occurrence on the line itself, where the search would stop
    // short of the label.
    if (find_from(lines[r], 1, text) != starts[r]) return false;
  }
  return true;
}

bool label_found_on_line(std::span<const std::string_view> lines, std::string_view text, const Positions& pos,
                         std::span<const int32_t> starts, std::span<const uint8_t> like_first) {
  for (std::size_t r = 0; r < lines.size(); ++r) {
    if (r > 0 && like_first[r] && pos[r] == pos[0] && starts[r] == starts[0]) continue;
    if (find_from(lines[r], pos[r], text) != starts[r]) return false;
  }
  return true;
}

void label_choices(const std::vector<FieldPlan>& plans, const std::vector<LineTokens>& toks, std::size_t from,
                   std::size_t k, std::vector<LabelChoice>& choices) {
  choices.clear();
  const Token& t = toks[0].tokens[k];
  const bool has_prefix = t.number_start > t.start;
  std::size_t i = k;
  for (;;) {
    while (i > from && !is_label_word(plans[i - 1])) --i;
    if (i == from) break;
    std::size_t j = i - 1;
    while (j > from && is_label_word(plans[j - 1])) --j;
    // With words at 0 and 1 and k = 2 this gives 0-1, then 1-1; a prefix on token 2 puts 0-2 and
    // 1-2, ending at its number, before each. Only a run that touches k can extend into that
    // prefix.
    for (std::size_t first = j; first < i; ++first) {
      if (i == k && has_prefix) choices.push_back({first, k, true});
      choices.push_back({first, i - 1, false});
    }
    i = j;
  }
  if (has_prefix) choices.push_back({k, k, true});
}

void add_later_label_choices(const std::vector<FieldPlan>& plans, std::size_t k, std::vector<LabelChoice>& choices) {
  for (std::size_t j = k + 1; j < plans.size();) {
    if (!is_label_word(plans[j])) {
      ++j;
      continue;
    }
    std::size_t e = j;
    while (e + 1 < plans.size() && is_label_word(plans[e + 1])) ++e;
    // Here last is one past the label's end, so the unsigned countdown stops at j without
    // wrapping: words 1 to 3 give 1-3, 1-2, 1-1.
    for (std::size_t last = e + 1; last > j; --last) choices.push_back({j, last - 1, false, true});
    j = e + 1;
  }
}

}  // namespace draft
