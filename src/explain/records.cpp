// Check and benchmark records from the engine's events, and the ordinals of benchmarks.
#include "explain/records.h"

#include <algorithm>

#include "textio/field.h"

namespace explain {

// Moves the reports of the line just left into the base count before forgetting their columns.
// With 2 earlier reports and 3 on the line being left, the base becomes 5 and the list is empty.
void follow_line(Ordinals& ordinals, int64_t line) {
  if (line == ordinals.line) return;
  ordinals.reported_before_line += static_cast<int64_t>(ordinals.report_columns.size());
  ordinals.report_columns.clear();
  ordinals.line = line;
}

int64_t open_benchmark(const Ordinals& ordinals) {
  return ordinals.reported_before_line + static_cast<int64_t>(ordinals.report_columns.size()) + 1;
}

// Counts the reports that stand left of the place. With 4 reports on earlier lines and reports at
// columns 10 and 30, column 30 gives 4 + 1 + 1 = 6 and column 31 gives 7. The comparison is
// strict, so a finding at an R's own column belongs to that R.
int64_t benchmark_of(const Ordinals& ordinals, const Place& place) {
  if (place.line != ordinals.line) {
    // An earlier line's finding told late, or one of the end of the run.
    return place.line < ordinals.line ? ordinals.reported_before_line + 1 : open_benchmark(ordinals);
  }
  const auto before = std::count_if(ordinals.report_columns.begin(), ordinals.report_columns.end(),
                                    [&](int32_t column) { return column < place.column; });
  return ordinals.reported_before_line + before + 1;
}

bool check_record(const engine::CommandEvent& event, const Ordinals& ordinals, CheckRecord& record) {
  if (event.check.kind == engine::CheckResult::Kind::kNone) return false;
  const engine::CursorView& cursor = event.cursor;
  const engine::ArgumentView& arg = event.argument;
  record = CheckRecord{};
  record.benchmark = open_benchmark(ordinals);
  record.place = {event.site.line, event.site.column};
  record.command = event.site.text;
  record.number = event.check.kind == engine::CheckResult::Kind::kNumber;
  record.passed = event.check.passed;
  record.test_line = cursor.line_number;
  record.line_text = cursor.line;
  // Without a mark on the cursor's line there is no field, and the defaults 0 and -1 stay, which
  // read as none.
  if (cursor.mark_line == cursor.line_number) {
    record.first_column = std::max(cursor.mark_column, 1);
    // The cursor stands just past the field: a mark at 5 and a cursor at 9 give columns 5 to 8.
    record.last_column = std::min(cursor.column - 1, textio::kLineColumns);
  }
  if (record.number) {
    record.value = event.check.value;
    record.value_from_field = event.check.value_from_field;
    record.target_text = arg.target_text;
    record.target = arg.target;
    record.tolerance_text = arg.tolerance_text;
    record.tolerance = arg.tolerance;
    record.integer_mode = arg.integer_mode;
  } else {
    // A negative length is raised to 0 first, since as an unsigned size it would be huge and take
    // the whole text.
    record.target_text = arg.text.substr(0, static_cast<std::size_t>(std::max(arg.length, 0)));
  }
  return true;
}

bool benchmark_record(const engine::CommandEvent& event, Ordinals& ordinals, BenchmarkRecord& record) {
  const engine::ReportResult& r = event.report;
  if (r.outcome == engine::ReportResult::Outcome::kNone) return false;
  // Does nothing when outputs_command has already followed this line; it keeps the ordinal right
  // for a caller that has not.
  follow_line(ordinals, event.site.line);
  record = BenchmarkRecord{};
  // Taken before the push_back at the end: once the column is stored, open_benchmark already gives
  // the next ordinal.
  record.ordinal = open_benchmark(ordinals);
  record.place = {event.site.line, event.site.column};
  record.name = r.name;
  record.passes = r.passes;
  record.fails = r.fails;
  switch (r.outcome) {
    case engine::ReportResult::Outcome::kPassed: record.outcome = BenchmarkOutcome::kPassed; break;
    case engine::ReportResult::Outcome::kFailed: record.outcome = BenchmarkOutcome::kFailed; break;
    case engine::ReportResult::Outcome::kNoTests: record.outcome = BenchmarkOutcome::kNoChecks; break;
    case engine::ReportResult::Outcome::kNone: break;
  }
  ordinals.report_columns.push_back(event.site.column);
  return true;
}

}  // namespace explain
