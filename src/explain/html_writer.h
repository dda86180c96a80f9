// --html FILE: one self-contained page (no script, no network, no other file) for people: the
// benchmarks' results and the counts at the top, then the test file line by line, each checked
// field marked passed or failed (value, target and tolerance on hover, and beside a failed one),
// and each finding under the test-file line it is about. The page is put together at the end of
// the run: the checks and findings are kept until then, and the test file is read again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "explain/finding.h"
#include "explain/present.h"
#include "explain/records.h"
#include "explain/summary.h"

namespace explain {

// One checked field.
struct HtmlMark {
  int64_t line = 0;
  int32_t first = 0;      // columns; none when last < first
  int32_t last = -1;
  bool passed = false;
  std::string title;      // what hovering shows: the command, value, target, tolerance
  std::string beside;     // what a failed check shows beside the field
};

// One finding, under the test-file line it is about (0: none, told at the top).
struct HtmlNote {
  int64_t line = 0;
  Severity severity = Severity::kError;
  std::string text;       // as the text format presents it, without colour
};

struct HtmlBenchmark {
  std::string name;
  BenchmarkOutcome outcome = BenchmarkOutcome::kPassed;
  int32_t passes = 0;
  int32_t fails = 0;
  int64_t line = 0;       // the test-file line of its first failed check, 0 when none
};

struct HtmlBook {
  Files files;
  std::string test_path;  // the test file as opened, to read it again
  std::vector<HtmlMark> marks;
  std::vector<HtmlNote> notes;
  std::vector<HtmlBenchmark> benchmarks;
  int64_t open_first_failure = 0;  // the first failed check's line since the last R
};

void html_check(HtmlBook& book, const CheckRecord& check);
void html_finding(HtmlBook& book, const Finding& finding);
void html_benchmark(HtmlBook& book, const BenchmarkRecord& benchmark);

// Writes the whole page through `emit`, a piece of about kHtmlPieceBytes at a time, so a page of
// many lines is never held whole; reads the test file again (read-only) and sorts the marks and
// notes. Stops at the first piece `emit` refuses (returns false) and returns false then.
inline constexpr std::size_t kHtmlPieceBytes = std::size_t{1} << 16;
bool html_page(HtmlBook& book, const Tally& tally, const std::function<bool(std::string_view)>& emit);

}  // namespace explain
