// Labels for F: texts taken from a matched line that bring the cursor to it, in every
// reference, from where the validator stands after the last line with checks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "draft/field_plan.h"
#include "draft/planner.h"
#include "draft/tokens.h"

namespace draft {

// Cursor positions, one per reference.
using Positions = std::vector<int32_t>;

// A label: the text from the start of token `first` to the end of token `last`, or to the
// number of token `last` when `to_number`.
struct LabelChoice {
  std::size_t first, last;
  bool to_number;
  bool rewind = false;  // the label lies after the field: F finds the line, -1024 goes to column 1
};

// The label's text, the same in every reference (with its column in each in `starts`, one per
// line), or nullopt; also nullopt when it is longer than kMaxLabel.
std::optional<std::string_view> label_text(std::span<const std::string_view> lines,
                                           const std::vector<LineTokens>& toks, const LabelChoice& c,
                                           std::span<int32_t> starts);

// Whether F with `text`, from where each reference stands, finds it first at `starts` on
// this line: not after the cursor on the last checked line, not on a line passed since.
// `like_first[r]`: line r is the first reference's, byte for byte; a search that would look at
// the same bytes from the same column as the first reference's gives its answer, and is not
// made again.
bool label_leads_here(std::span<const RefCursor> cursors, std::span<const std::string_view> lines,
                      std::string_view text, std::span<const int32_t> starts, std::span<const uint8_t> like_first);

// Whether F with `text` from the positions `pos` finds it on this line at `starts`.
bool label_found_on_line(std::span<const std::string_view> lines, std::string_view text, const Positions& pos,
                         std::span<const int32_t> starts, std::span<const uint8_t> like_first);

// The labels that may lead to token k from token `from` on: runs of constant words ending
// before it (with the text before its number, when it has one), nearest run first, longest
// first; put in `choices`.
void label_choices(const std::vector<FieldPlan>& plans, const std::vector<LineTokens>& toks, std::size_t from,
                   std::size_t k, std::vector<LabelChoice>& choices);

// Labels after token k, for a line whose first number has no words before it that lead
// there (`1 tests completed and passed`): runs of words, nearest first, longest first; added
// to `choices`.
void add_later_label_choices(const std::vector<FieldPlan>& plans, std::size_t k, std::vector<LabelChoice>& choices);

}  // namespace draft
