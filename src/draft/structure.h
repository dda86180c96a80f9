// What the matching of the references says about each line of the first one beyond "matched
// or not": lines whose kind is printed at other places or other times in each run (warnings,
// optional messages) and tables whose rows change or come in another order are left out, so
// that a later good run, which prints them elsewhere or not at all, is not stopped by them.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace draft {

// Why a line of the first reference is not drafted.
enum class LeftOut : uint8_t {
  kNo,         // drafted (when matched in every reference)
  kUnmatched,  // not in every reference
  kWanders,    // its kind of line is missing from some reference at some place
  kTable,      // in a table whose rows differ or are ordered differently between the references
};

// Built as the references are matched with the first one, one after the other.
class StructureScan {
 public:
  // `exact` and `rows` are the first reference's line keys: its shape (see tokens.h) and its
  // row key, shared by the rows of one table.
  StructureScan(const std::vector<uint64_t>& exact, const std::vector<uint32_t>& rows);

  // Another reference: its keys, and for each line of the first reference the line of this
  // one that matches it (or -1).
  void add(const std::vector<uint64_t>& other_exact, const std::vector<uint32_t>& other_rows,
           const std::vector<int32_t>& match);

  // For every line of the first reference, whether and why it is left out.
  std::vector<LeftOut> finish();

 private:
  const std::vector<uint64_t>& exact_;
  const std::vector<uint32_t>& rows_;
  std::vector<LeftOut> verdict_;          // kUnmatched so far, or kNo
  std::vector<bool> reworded_;            // matched to a line of other words
  std::vector<bool> unstable_;            // a row of an unstable table of another reference
  std::unordered_set<uint64_t> wandering_;
};

}  // namespace draft
