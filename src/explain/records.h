// What the machine-readable formats and the page are told besides the findings: each check as
// it is decided, each benchmark as it is reported, and which benchmark a finding belongs to.
// Views point into the engine's event and are valid only during the call that hands them on.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/observer.h"
#include "explain/finding.h"

namespace explain {

// One > or = decided.
struct CheckRecord {
  int64_t benchmark = 0;          // the ordinal of the R that counts it, from 1
  Place place;                    // of the command in the instruction file
  std::string_view command;       // the command as the error line names it
  bool number = true;             // > (a number) or = (a text)
  bool passed = false;
  int64_t test_line = 0;          // the field: the test-file line and its columns
  int32_t first_column = 0;       //   (none when last < first)
  int32_t last_column = -1;
  std::string_view line_text;     // the test-file line's stored bytes
  double value = 0.0;             // >: the value compared
  bool value_from_field = true;   // >: false when the field held no number and the last value was kept
  std::string_view target_text;   // >: as written; =: the text the field must hold
  double target = 0.0;
  std::string_view tolerance_text;
  double tolerance = 0.0;
  bool integer_mode = false;
};

enum class BenchmarkOutcome : uint8_t { kPassed, kFailed, kNoChecks };

// One R.
struct BenchmarkRecord {
  int64_t ordinal = 0;            // from 1
  Place place;
  std::string_view name;
  BenchmarkOutcome outcome = BenchmarkOutcome::kPassed;
  int32_t passes = 0;
  int32_t fails = 0;
};

// The reports seen so far, to tell which benchmark a finding belongs to: the one whose R follows
// the finding's place. Findings come at most one instruction line late, so only the reports of
// the line being read are kept by place.
struct Ordinals {
  int64_t line = 0;                    // the instruction line of the last event
  int64_t reported_before_line = 0;    // reports on earlier lines
  std::vector<int32_t> report_columns; // columns of the reports on `line`
};

// The check an event decided, or nothing (check.kind none).
bool check_record(const engine::CommandEvent& event, const Ordinals& ordinals, CheckRecord& record);

// The benchmark an R reported, or nothing (report.outcome none); counts it.
bool benchmark_record(const engine::CommandEvent& event, Ordinals& ordinals, BenchmarkRecord& record);

// Follows the instruction line of each event (after the watch has taken it).
void follow_line(Ordinals& ordinals, int64_t line);

// The ordinal of the benchmark a finding at `place` belongs to.
int64_t benchmark_of(const Ordinals& ordinals, const Place& place);

// The ordinal of the next benchmark (the one still open).
int64_t open_benchmark(const Ordinals& ordinals);

}  // namespace explain
