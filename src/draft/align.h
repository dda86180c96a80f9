// Matching the lines of two references by their shapes, the way diff aligns lines: a longest
// common subsequence, found by the greedy edit-graph search.
#pragma once

#include <cstdint>
#include <vector>

namespace draft {

// More differing lines than this between two references leave the part where they differ
// unmatched instead of searching on: its lines are then left out of the draft.
inline constexpr int32_t kMaxEdits = 2000;

// Lines of a reference that is matched with another are counted in 32 bits, which halves the
// memory of the matches; a longer reference is refused.
inline constexpr int64_t kMaxMatchedLines = INT32_MAX;

struct Alignment {
  std::vector<int32_t> match;  // for each line of `a`, the matching line of `b`, or -1
  bool gave_up = false;        // the references differ in more than kMaxEdits lines
};

Alignment align(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b);

// Unmatched stretches up to this many lines on each side are matched a second time by coarser
// keys; longer ones stay unmatched.
inline constexpr int64_t kMaxRefinedGap = 256;

// Matches, between two matched lines, the unmatched lines whose coarse keys are equal (lines
// whose words differ: a date, a host name), again as a longest common subsequence.
void refine(Alignment& alignment, const std::vector<uint32_t>& coarse_a, const std::vector<uint32_t>& coarse_b);

}  // namespace draft
