// The greedy search for the shortest edit script (insertions and deletions of lines) over the
// part between the common first and last lines, with the search fronts kept for the way back.
#include "draft/align.h"

#include <algorithm>

namespace draft {
namespace {

// Matches a[a0..a1) with b[b0..b1), which share neither their first nor their last line.
bool align_middle(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b, int64_t a0, int64_t a1,
                  int64_t b0, int64_t b1, std::vector<int32_t>& match) {
  const int64_t n = a1 - a0;
  const int64_t m = b1 - b0;
  const int64_t max_d = std::min<int64_t>(n + m, kMaxEdits);
  // Diagonal k = x - y may be negative, so it is stored shifted: with max_d 2 the offset is 3 and
  // the 7 slots hold diagonals -3 to 3. Step 0 reads diagonal 1, whose initial 0 starts the search
  // at x = 0.
  const int64_t offset = max_d + 1;
  std::vector<int64_t> v(static_cast<std::size_t>(2 * max_d + 3), 0);
  std::vector<std::vector<int32_t>> fronts;  // v after each step d, the diagonals -d..d
  auto save_front = [&](int64_t d) {
    // Front d holds 2d + 1 entries. A search that runs through step 2000 saves 2001 * 2001 of
    // them, about 16 MB at 32 bits each.
    std::vector<int32_t>& f = fronts.emplace_back(static_cast<std::size_t>(2 * d + 1));
    for (int64_t k = -d; k <= d; ++k) f[static_cast<std::size_t>(k + d)] = static_cast<int32_t>(v[static_cast<std::size_t>(k + offset)]);
  };
  auto at = [&](std::vector<int64_t>& vec, int64_t k) -> int64_t& { return vec[static_cast<std::size_t>(k + offset)]; };
  for (int64_t d = 0; d <= max_d; ++d) {
    // After d edits only diagonals of d's parity can be reached. Their neighbours still hold step
    // d - 1, so one array serves both steps.
    for (int64_t k = -d; k <= d; k += 2) {
      // Takes the neighbour that got further: from k + 1 a line of b is inserted and x stays, from
      // k - 1 a line of a is deleted and x grows by one. A tie deletes.
      int64_t x = (k == -d || (k != d && at(v, k - 1) < at(v, k + 1))) ? at(v, k + 1) : at(v, k - 1) + 1;
      int64_t y = x - k;
      while (x < n && y < m && a[static_cast<std::size_t>(a0 + x)] == b[static_cast<std::size_t>(b0 + y)]) {
        ++x;
        ++y;
      }
      at(v, k) = x;
      if (x >= n && y >= m) {
        save_front(d);
        // Walk back from (n, m), marking the diagonal runs as matches.
        int64_t bx = n, by = m;
        for (int64_t s = d; s > 0; --s) {
          const auto& prev = fronts[static_cast<std::size_t>(s - 1)];
          auto prev_at = [&](int64_t kk) -> int64_t { return prev[static_cast<std::size_t>(kk + (s - 1))]; };
          const int64_t kk = bx - by;
          // Must decide exactly as the forward search did, ties included, or the walk leaves the
          // path that was found.
          const bool down = kk == -s || (kk != s && prev_at(kk - 1) < prev_at(kk + 1));
          const int64_t pk = down ? kk + 1 : kk - 1;
          const int64_t px = prev_at(pk);
          const int64_t py = px - pk;
          const int64_t sx = down ? px : px + 1;  // start of the diagonal run of step s
          while (bx > sx && by > (sx - kk)) {
            --bx;
            --by;
            match[static_cast<std::size_t>(a0 + bx)] = static_cast<int32_t>(b0 + by);
          }
          bx = px;
          by = py;
        }
        while (bx > 0 && by > 0) {
          --bx;
          --by;
          match[static_cast<std::size_t>(a0 + bx)] = static_cast<int32_t>(b0 + by);
        }
        return true;
      }
    }
    save_front(d);
  }
  // Matches are written only once the end is reached, so giving up leaves this whole part at -1.
  return false;
}

// A longest common subsequence of two short stretches by the classic table.
void match_gap(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int64_t a0, int64_t a1, int64_t b0,
               int64_t b1, std::vector<int32_t>& match) {
  const auto n = static_cast<std::size_t>(a1 - a0);
  const auto m = static_cast<std::size_t>(b1 - b0);
  // The extra row and column stay 0 as the base cases. A length is at most the shorter side, which
  // refine() limits to 256, so 16 bits suffice.
  std::vector<uint16_t> table((n + 1) * (m + 1), 0);
  auto cell = [&](std::size_t i, std::size_t j) -> uint16_t& { return table[i * (m + 1) + j]; };
  // Filled from the end, so cell(i, j) is the best length for the lines from i and j onward and
  // the matches can then be read off forwards.
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      cell(i, j) = a[static_cast<std::size_t>(a0) + i] == b[static_cast<std::size_t>(b0) + j]
                       ? static_cast<uint16_t>(cell(i + 1, j + 1) + 1)
                       : std::max(cell(i + 1, j), cell(i, j + 1));
    }
  }
  for (std::size_t i = 0, j = 0; i < n && j < m;) {
    if (a[static_cast<std::size_t>(a0) + i] == b[static_cast<std::size_t>(b0) + j]) {
      match[static_cast<std::size_t>(a0) + i] = static_cast<int32_t>(b0 + static_cast<int64_t>(j));
      ++i;
      ++j;
    } else if (cell(i + 1, j) >= cell(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
}

}  // namespace

void refine(Alignment& alignment, const std::vector<uint32_t>& coarse_a, const std::vector<uint32_t>& coarse_b) {
  std::vector<int32_t>& match = alignment.match;
  const auto n = static_cast<int64_t>(match.size());
  int64_t prev_a = -1, prev_b = -1;
  for (int64_t i = 0; i <= n; ++i) {
    if (i < n && match[static_cast<std::size_t>(i)] < 0) continue;
    const int64_t next_b = i < n ? match[static_cast<std::size_t>(i)] : static_cast<int64_t>(coarse_b.size());
    const int64_t gap_a = i - prev_a - 1;
    const int64_t gap_b = next_b - prev_b - 1;
    if (gap_a > 0 && gap_b > 0 && gap_a <= kMaxRefinedGap && gap_b <= kMaxRefinedGap) {
      match_gap(coarse_a, coarse_b, prev_a + 1, i, prev_b + 1, next_b, match);
    }
    prev_a = i;
    prev_b = next_b;
  }
}

Alignment align(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
  Alignment result;
  result.match.assign(a.size(), -1);
  const auto n = static_cast<int64_t>(a.size());
  const auto m = static_cast<int64_t>(b.size());
  int64_t head = 0;
  while (head < n && head < m && a[static_cast<std::size_t>(head)] == b[static_cast<std::size_t>(head)]) {
    result.match[static_cast<std::size_t>(head)] = static_cast<int32_t>(head);
    ++head;
  }
  int64_t tail = 0;
  // Stopping at head keeps a line from being matched twice: for 5, 5 against 5 the head takes the
  // only line of b and the tail stays 0.
  while (tail < n - head && tail < m - head &&
         a[static_cast<std::size_t>(n - 1 - tail)] == b[static_cast<std::size_t>(m - 1 - tail)]) {
    result.match[static_cast<std::size_t>(n - 1 - tail)] = static_cast<int32_t>(m - 1 - tail);
    ++tail;
  }
  // With nothing left on one side, the other side's lines simply stay -1 and no search is needed.
  if (head < n - tail && head < m - tail) {
    result.gave_up = !align_middle(a, b, head, n - tail, head, m - tail, result.match);
  }
  return result;
}

}  // namespace draft
