// Lines that wander and tables that reorder, from the matches between the references.
#include "draft/structure.h"

namespace draft {
namespace {

// Calls `table(first, last)` for each table of a reference: two or more lines of one row key
// (its rows), from the first row to the last. A line of another key that `foreign` marks (a
// warning printed in the middle of the table) does not end it.
template <typename Foreign, typename Table>
void for_each_table(const std::vector<uint32_t>& keys, Foreign foreign, Table table) {
  const std::size_t n = keys.size();
  for (std::size_t first = 0; first < n;) {
    std::size_t rows = 1;
    std::size_t last = first;
    for (std::size_t next = first + 1; next < n; ++next) {
      if (keys[next] == keys[first]) {
        ++rows;
        last = next;
      } else if (!foreign(next)) {
        break;
      }
    }
    if (rows >= 2) table(first, last);
    first = last + 1;
  }
}

}  // namespace

StructureScan::StructureScan(const std::vector<uint64_t>& exact, const std::vector<uint32_t>& rows)
    : exact_(exact),
      rows_(rows),
      verdict_(exact.size(), LeftOut::kNo),
      reworded_(exact.size(), false),
      unstable_(exact.size(), false) {}

void StructureScan::add(const std::vector<uint64_t>& other_exact, const std::vector<uint32_t>& other_rows,
                        const std::vector<int32_t>& match) {
  std::vector<int32_t> back(other_exact.size(), -1);  // the matching line of the first reference
  for (std::size_t i = 0; i < match.size(); ++i) {
    const int32_t j = match[i];
    if (j < 0) {
      verdict_[i] = LeftOut::kUnmatched;
      continue;
    }
    back[static_cast<std::size_t>(j)] = static_cast<int32_t>(i);
    if (other_exact[static_cast<std::size_t>(j)] != exact_[i]) reworded_[i] = true;
  }
  // A line of this reference that matches none of the first: its kind of line is printed
  // here but not there.
  for (std::size_t j = 0; j < back.size(); ++j) {
    if (back[j] < 0) wandering_.insert(other_exact[j]);
  }
  // This reference's tables: one with a row that the first reference lacks, or whose match
  // there has other words, holds other rows or another order: none of its rows is drafted.
  auto unmatched = [&](std::size_t j) { return back[j] < 0; };
  for_each_table(other_rows, unmatched, [&](std::size_t first, std::size_t last) {
    bool unstable = false;
    for (std::size_t j = first; j <= last && !unstable; ++j) {
      if (other_rows[j] != other_rows[first]) continue;
      unstable = back[j] < 0 || reworded_[static_cast<std::size_t>(back[j])];
    }
    if (!unstable) return;
    for (std::size_t j = first; j <= last; ++j) {
      if (other_rows[j] == other_rows[first] && back[j] >= 0) unstable_[static_cast<std::size_t>(back[j])] = true;
    }
  });
}

std::vector<LeftOut> StructureScan::finish() {
  const std::size_t n = exact_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (verdict_[i] == LeftOut::kUnmatched) wandering_.insert(exact_[i]);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (verdict_[i] == LeftOut::kNo && wandering_.count(exact_[i]) != 0) verdict_[i] = LeftOut::kWanders;
  }
  // The first reference's tables, seen the same way.
  auto left_out = [&](std::size_t i) { return verdict_[i] != LeftOut::kNo; };
  for_each_table(rows_, left_out, [&](std::size_t first, std::size_t last) {
    bool unstable = false;
    for (std::size_t i = first; i <= last && !unstable; ++i) {
      if (rows_[i] != rows_[first]) continue;
      unstable = verdict_[i] != LeftOut::kNo || reworded_[i] || unstable_[i];
    }
    if (!unstable) return;
    for (std::size_t i = first; i <= last; ++i) {
      if (rows_[i] == rows_[first]) verdict_[i] = LeftOut::kTable;
    }
  });
  return std::move(verdict_);
}

}  // namespace draft
