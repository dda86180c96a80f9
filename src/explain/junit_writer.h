// --junit FILE: a JUnit XML report, one test case per benchmark (per R): a failure with the
// benchmark's result as its message and the findings of its commands as its text; a benchmark
// without checks fails too. Checks and findings after the last R, and a run that stopped, make
// one more test case. The file is written whole at the end of the run (its counts come first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "explain/finding.h"
#include "explain/present.h"
#include "explain/records.h"
#include "explain/summary.h"

namespace explain {

// The findings kept in full under one test case; the rest are counted.
constexpr int64_t kJunitFindingsPerCase = 200;

struct JunitCase {
  bool reported = false;           // an R closed it
  BenchmarkOutcome outcome = BenchmarkOutcome::kPassed;
  std::string name;
  Place place;
  int32_t passes = 0;
  int32_t fails = 0;
  std::string findings;            // as the text format presents them, without colour
  int64_t finding_count = 0;
  std::string first_error;         // the first error among them
};

struct JunitBook {
  Files files;
  std::vector<JunitCase> cases;    // by benchmark ordinal - 1
};

void junit_finding(JunitBook& book, const Finding& finding, int64_t benchmark);
void junit_benchmark(JunitBook& book, const BenchmarkRecord& benchmark);

// The whole document.
std::string junit_document(const JunitBook& book, const Tally& tally);

}  // namespace explain
