// Coverage: the numbers of the test file that no check reads. A benchmark's lines are those from
// the first line one of its checks read to the last; every number on them that no > or = field
// touches is unchecked. Kept only when asked for (--unchecked, and the writers that show it).
//
// The shape is shared with the output writers (JSON, HTML): `number_fields` finds the numbers of
// any line, `Coverage` holds what each benchmark left open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "explain/finding.h"
#include "explain/line_reader.h"

namespace explain {

// Columns first..last of one test-file line.
struct FieldSpan {
  int64_t line = 0;
  int32_t first = 0;
  int32_t last = 0;
};

// A number of the test file, where it stands and as written.
struct NumberField {
  FieldSpan span;
  std::string text;
};

// What one benchmark's checks leave open.
struct BenchmarkCoverage {
  std::string name;                  // as its R names it; empty for checks after the last R
  int64_t first_line = 0;            // the lines looked at: from the first line a check read
  int64_t last_line = 0;             //   to the last (0 and 0: no check read a field)
  int64_t numbers = 0;               // the numbers on those lines
  std::vector<NumberField> unchecked;  // those that no check read, in the order of the file
};

struct Coverage {
  std::vector<BenchmarkCoverage> benchmarks;  // in the order of their R
  int64_t unchecked = 0;                      // all benchmarks together
  bool readable = true;                       // false: the test file could not be read again
};

// The numbers of a stored line as a check would take them: a word, or the part of a word after
// '=', ':' or an opening bracket, that the validator reads whole as a number ("12.47", "1.5D+03",
// "6140517.", "time=1.85"); words such as "12.5s", "3.3.1", "x86" or "T" are not numbers.
std::vector<FieldSpan> number_fields(std::string_view line, int64_t number);

// The checks of the benchmark being gathered: the fields they read.
struct CoverageGatherer {
  std::string test_path;             // the test file, read again for the lines looked at
  std::vector<FieldSpan> checked;    // fields of the checks since the last R
  Coverage coverage;
  std::optional<LineReader> reader;  // at the last line read; opened again to go back
};

// A check read this field.
void note_checked(CoverageGatherer& gatherer, FieldSpan field);

// The benchmark ends (its R, or X for the checks after the last R): its lines are read again and
// what its checks left open is added to the coverage.
void close_benchmark(CoverageGatherer& gatherer, std::string_view name);

// --unchecked: a note at `place` (the benchmark's R) listing the numbers left open, one note per
// number; none when every number was read.
std::optional<Finding> unchecked_note(const BenchmarkCoverage& bench, Place place);

}  // namespace explain
