// Anchors: a line without a label of its own (a row of a numbers-only table) is reached from
// the nearest line before it that F can find (the table's heading) and a short line count,
// so that lines printed elsewhere before the heading do not upset the count.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "draft/planner.h"

namespace draft {

// An anchor is looked for among this many lines before the line to reach.
inline constexpr int64_t kMaxAnchorDistance = 24;

// The commands (F/heading/ Nk) that bring the cursor from where each reference stands to the
// line after the lines it passed, when a line no more than kMaxAnchorDistance before it holds
// a text that F finds first there in every reference, k lines before it everywhere, and k is
// less than `count`, the count from the last checked line (0 when counting is impossible).
// With `row_start` (the start of the line to reach: its running index and the blank after it,
// or its label), F finds the line by that text after the heading instead of a count, where the
// heading's line after it and the lines between hold no such text: a line some run prints
// between the heading and its first row then upsets nothing. `by_row_start` tells which was made.
struct Anchor {
  std::string commands;
  bool by_row_start = false;
};
std::optional<Anchor> anchor_commands(std::span<const RefCursor> cursors, int64_t count,
                                      std::string_view row_start = {});

}  // namespace draft
