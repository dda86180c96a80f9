// The heart of the draft: for each matched line of the references, which fields to check, how
// the cursor gets there (a label for F taken from the line, or a count for N), and the
// commands, quoted and commented, appended to the draft text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draft/meaning.h"
#include "draft/passed.h"
#include "draft/reference.h"
#include "draft/text_buffer.h"
#include "draft/tokens.h"

namespace draft {

// A label for F is at most this long; longer runs of words lose their first words.
inline constexpr std::size_t kMaxLabel = 64;
// A word longer than this is not checked with =: its command would not fit an instruction line.
inline constexpr std::size_t kMaxWord = 1000;

struct Settings {
  // --rel and --abs: when either is set, real checks pass within max(abs, rel x |value|)
  // instead of the fitted tolerance (see tolerance.h).
  std::optional<double> rel;
  std::optional<double> abs;
  bool words = false;  // also check the words of the chosen lines with =
  uint32_t check_kinds = 0;  // --check: bit 1 << Meaning of each kind checked like any field

  bool checks(Meaning m) const { return m == Meaning::kPlain || (check_kinds >> static_cast<unsigned>(m) & 1u) != 0; }
  bool record = false; // keep a CheckedField for each check (for tests and tools)
};

// Where a check looks in the first reference: byte offset and length of the field's value
// (the number without its prefix and what follows it, or the word).
struct CheckedField {
  std::size_t offset = 0;
  std::size_t length = 0;
  bool number = false;
  bool integer = false;      // checked in integer mode
  double tolerance = 0.0;    // the tolerance of a real check
  bool by_label = false;     // its line is reached by F (not by N)
};

struct Tally {
  int64_t checks = 0;    // > and = commands
  int64_t lines = 0;     // lines with checks
  int64_t counted = 0;   // of them, lines reached by N for want of a label
  int64_t varying = 0;   // fields left out because they differ between the references
  int64_t left_out = 0;  // fields left out for what they mean (a date, a measurement...)
  int64_t beyond = 0;    // fields left out because they lie beyond the last column
};

// Where the validator stands in one reference after the last line with checks.
struct RefCursor {
  bool has_line = false;
  std::string line;                       // the visible columns of the last line with checks
  bool like_first = false;                // that line is the first reference's, byte for byte
  int32_t pos = 0;                        // the cursor on it
  // The lines after it, before the next line with checks: one stretch of the reference, read
  // again when a label is tried, so that it costs no memory however long.
  int64_t passed_from = 0;
  int64_t passed_to = 0;
  int64_t passed_count = 0;
  // The last passed line (counted from 1) that not every reference prints there: an unmatched
  // line, a warning printed at other places, a row of a table left out. A line count over it
  // would count differently in a run that prints it elsewhere or not at all. 0 for none.
  int64_t irregular_at = 0;
  HeldLines held;                         // the stretch's lines, while they are few and short
  const Reference* source = nullptr;      // whose stretch it is
};

// The lines `c` passed, up to the one before byte `to` (its passed_to: all of them).
inline PassedLines passed_lines(const RefCursor& c, int64_t to) {
  return PassedLines(*c.source, c.held, c.passed_from, to);
}

struct ReadRow;  // see row_read.h
struct PlanWork;  // the work memory of planning a row (planner.cpp)

// On cache lines of its own (see kCacheLine): it is written all the time while the rows ahead
// are read on other threads.
struct alignas(64) Planner {
  Settings settings;
  std::vector<RefCursor> refs;
  Tally tally;
  TextBuffer draft;                    // text of the draft not yet written out
  std::vector<LineTokens> scratch;     // tokens of the current row, one per reference
  std::vector<int64_t> offsets;        // where the lines of the current row start, per reference
  std::vector<CheckedField> checked;   // with settings.record
  // The running index of the table the rows are in (an iteration, a step): the first number
  // of the last planned row and its step from the row before.
  struct RowIndex {
    bool known = false;
    double value = 0.0, step = 0.0;
    // A reference printed a line inside this table, so that no count reached a row of it: its
    // rows are found by their first number from then on, since other runs print such lines
    // elsewhere in the table.
    bool by_value = false;
  } index;
  // The buffers of planning one row, which keep their room from row to row.
  std::unique_ptr<PlanWork> work;

  Planner(const Settings& s, std::size_t references);
  Planner(const Planner&) = delete;
  Planner& operator=(const Planner&) = delete;
  ~Planner();
};

// A line of reference `ref`, `length` bytes long from byte `offset`, that no check uses
// (unmatched, not chosen, or nothing to check); `irregular` when not every reference prints it
// there; `line` its text when it is at hand.
void pass_line(Planner& p, std::size_t ref, int64_t offset, std::size_t length, bool irregular = false,
               std::optional<std::string_view> line = std::nullopt);

// A row read by read_row (row_read.h): its checks are appended to the draft, or, when none can be made,
// each line is passed. The row's buffers are swapped with the planner's while it is planned.
void plan_row(Planner& p, ReadRow& row);

}  // namespace draft
