// The JSON document of a run, record by record; numbers in full precision, or null where a
// double has no JSON form (infinities, NaN).
#include "explain/json_writer.h"

#include <charconv>
#include <cmath>

#include "explain/escape.h"

namespace explain {
namespace {

// Builds one JSON object as text, appended to the caller's string. json_begin opens the object and
// its records array, json_check, json_finding and json_benchmark each add a record, and json_end
// closes the array and adds the summary; the document is well formed only in that order, with one
// begin and one end. The records share writer.first_record, by which start_record knows whether a
// comma is due. Texts from the run pass through append_json_string, while fixed words are written
// as they stand.
void append_int(std::string& out, int64_t n) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room and its error code need not be tested.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, r.ptr);
}

void append_number(std::string& out, double x) {
  if (!std::isfinite(x)) {
    out += "null";
    return;
  }
  if (x == 0) x = 0;  // no "-0"
  char digits[32];
  // Without a format or precision, to_chars gives the shortest digits that read back as the same
  // double, at most 24 characters: 0.1 stays 0.1 and 1e30 becomes 1e+30, both valid JSON. It does
  // not depend on the locale, so the decimal point is never a comma.
  const auto r = std::to_chars(digits, digits + sizeof digits, x);
  out.append(digits, r.ptr);
}

// What the same check gave on each run of --also: its value for >, whether it passed.
void append_also(std::string& out, const AlsoRuns& also, const CheckRecord& check) {
  // The list is written even when no sample belongs to this check's place: it is then empty.
  out += ",\"also\":[";
  bool first = true;
  for (const AlsoSample& sample : samples_at(also, check.place)) {
    out += first ? "{\"run\":" : ",{\"run\":";
    first = false;
    append_json_string(out, also.names[static_cast<std::size_t>(sample.run)]);
    out += ",\"passed\":";
    out += sample.passed ? "true" : "false";
    if (check.number) {
      out += ",\"value\":";
      append_number(out, sample.value);
    }
    out += '}';
  }
  out += ']';
}

// Leaves the record's object open: the caller adds members, each beginning with its own comma, and
// the closing brace. The separator goes before a record because nobody knows yet whether another
// will follow.
void start_record(std::string& out, JsonWriter& writer, std::string_view type) {
  out += writer.first_record ? "\n" : ",\n";
  writer.first_record = false;
  out += "{\"type\":\"";
  out += type;
  out += '"';
}

// The place is in the instruction file; the line in the test file is a separate member of the
// records.
void append_place(std::string& out, const JsonWriter& writer, const Place& place) {
  out += ",\"file\":";
  append_json_string(out, writer.files.instruction_file);
  out += ",\"line\":";
  append_int(out, place.line);
  out += ",\"column\":";
  append_int(out, place.column);
}

std::string_view severity_word(Severity s) {
  switch (s) {
    case Severity::kError: return "error";
    case Severity::kWarning: return "warning";
    case Severity::kNote: break;
  }
  return "note";
}

std::string_view outcome_word(BenchmarkOutcome o) {
  switch (o) {
    case BenchmarkOutcome::kPassed: return "passed";
    case BenchmarkOutcome::kFailed: return "failed";
    case BenchmarkOutcome::kNoChecks: break;
  }
  return "no checks";
}

// A run that has not ended gets a word too, so "ending" is always a string.
std::string_view ending_word(RunEnding e) {
  switch (e) {
    case RunEnding::kReachedX: return "reached X";
    case RunEnding::kErrorStop: return "error stop";
    case RunEnding::kFailure: return "unhandled failure";
    case RunEnding::kCannotStart: return "cannot start";
    case RunEnding::kNotEnded: break;
  }
  return "not ended";
}

// The field's columns of a line, blanks implied past its end.
void append_field_text(std::string& out, std::string_view line, int32_t first, int32_t last) {
  std::string text;
  // Columns 8 to 12 of a 10-character line give characters 8 to 10 and two blanks, so the text is
  // as long as the column range says.
  for (int32_t col = first; col <= last; ++col) {
    const auto at = static_cast<std::size_t>(col - 1);
    text += at < line.size() ? line[at] : ' ';
  }
  append_json_string(out, text);
}

}  // namespace

void json_begin(std::string& out, JsonWriter& writer) {
  out += "{\"format\":\"kxvalid-explain\",\"version\":";
  append_int(out, kJsonVersion);
  out += ",\"test_file\":";
  append_json_string(out, writer.files.test_file);
  out += ",\"instruction_file\":";
  append_json_string(out, writer.files.instruction_file);
  out += ",\"records\":[";
}

void json_check(std::string& out, JsonWriter& writer, const CheckRecord& check) {
  start_record(out, writer, "check");
  out += ",\"kind\":";
  out += check.number ? "\"number\"" : "\"text\"";
  out += ",\"passed\":";
  out += check.passed ? "true" : "false";
  out += ",\"benchmark\":";
  append_int(out, check.benchmark);
  append_place(out, writer, check.place);
  out += ",\"command\":";
  append_json_string(out, check.command);
  out += ",\"test_file\":";
  append_json_string(out, writer.files.test_file);
  out += ",\"test_line\":";
  append_int(out, check.test_line);
  // A check with no field on the line has its last column before its first. The member is then
  // left out, not written empty, so a reader must test for it.
  if (check.last_column >= check.first_column) {
    out += ",\"field\":{\"first_column\":";
    append_int(out, check.first_column);
    out += ",\"last_column\":";
    append_int(out, check.last_column);
    out += ",\"text\":";
    append_field_text(out, check.line_text, check.first_column, check.last_column);
    out += '}';
  }
  if (check.number) {
    out += ",\"value\":";
    append_number(out, check.value);
    out += ",\"value_from_field\":";
    out += check.value_from_field ? "true" : "false";
    out += ",\"target\":";
    append_number(out, check.target);
    // The text stands beside the number, which append_number turns into null when it is not
    // finite.
    out += ",\"target_text\":";
    append_json_string(out, check.target_text);
    out += ",\"tolerance\":";
    append_number(out, check.tolerance);
    out += ",\"tolerance_text\":";
    append_json_string(out, check.tolerance_text);
    out += ",\"integer_mode\":";
    out += check.integer_mode ? "true" : "false";
  } else {
    out += ",\"target_text\":";
    append_json_string(out, check.target_text);
  }
  // Without runs to compare there is no "also" member at all, unlike the empty list of a check
  // that has no samples.
  if (writer.also != nullptr) append_also(out, *writer.also, check);
  out += '}';
}

void json_finding(std::string& out, JsonWriter& writer, const Finding& finding, int64_t benchmark) {
  start_record(out, writer, "finding");
  out += ",\"severity\":\"";
  out += severity_word(finding.severity);
  out += "\",\"benchmark\":";
  append_int(out, benchmark);
  append_place(out, writer, finding.place);
  out += ",\"message\":";
  append_json_string(out, finding.message);
  out += ",\"notes\":[";
  for (std::size_t i = 0; i < finding.notes.size(); ++i) {
    if (i > 0) out += ',';
    append_json_string(out, finding.notes[i]);
  }
  out += "],\"test_file\":";
  append_json_string(out, writer.files.test_file);
  out += ",\"test_lines\":[";
  bool first = true;
  for (const ShownLine& shown : finding.shown) {
    // `first`, not the index, decides about the comma, because lines without a number are skipped:
    // of lines numbered 0 and 5 only 5 is written, with no comma before it.
    if (shown.number <= 0) continue;
    out += first ? "" : ",";
    first = false;
    out += "{\"line\":";
    append_int(out, shown.number);
    out += ",\"text\":";
    // Trailing blanks are cut: for "ab  " the last other character is at 1, so 2 characters stay.
    // For a blank line the search gives npos, npos + 1 wraps to 0, and the text is empty.
    append_json_string(out, shown.text.substr(0, shown.text.find_last_not_of(' ') + 1));
    // The columns and the cursor are written only when the line has them.
    if (shown.field_last >= shown.field_first) {
      out += ",\"first_column\":";
      append_int(out, shown.field_first);
      out += ",\"last_column\":";
      append_int(out, shown.field_last);
    }
    if (shown.caret > 0) {
      out += ",\"cursor\":";
      append_int(out, shown.caret);
    }
    out += '}';
  }
  out += "]}";
}

void json_benchmark(std::string& out, JsonWriter& writer, const BenchmarkRecord& benchmark) {
  start_record(out, writer, "benchmark");
  out += ",\"benchmark\":";
  append_int(out, benchmark.ordinal);
  append_place(out, writer, benchmark.place);
  out += ",\"name\":";
  append_json_string(out, benchmark.name);
  out += ",\"outcome\":\"";
  out += outcome_word(benchmark.outcome);
  out += "\",\"checks_passed\":";
  append_int(out, benchmark.passes);
  out += ",\"checks_failed\":";
  append_int(out, benchmark.fails);
  out += '}';
}

void json_end(std::string& out, const JsonWriter& writer, const Tally& tally) {
  // When no record was written the array closes on the line it was opened on, giving "[]".
  out += writer.first_record ? "],\n" : "\n],\n";
  out += "\"summary\":{\"benchmarks_passed\":";
  append_int(out, tally.benchmarks_passed);
  out += ",\"benchmarks_failed\":";
  append_int(out, tally.benchmarks_failed);
  out += ",\"benchmarks_without_checks\":";
  append_int(out, tally.benchmarks_without_checks);
  out += ",\"checks_passed\":";
  append_int(out, tally.checks_passed);
  out += ",\"checks_failed\":";
  append_int(out, tally.checks_failed);
  out += ",\"unreported_checks\":";
  append_int(out, tally.unreported_checks);
  out += ",\"warnings\":";
  append_int(out, tally.warnings);
  // A negative count leaves the member out, so a 0 in the document is a real count.
  if (tally.unchecked_numbers >= 0) {
    out += ",\"unchecked_numbers\":";
    append_int(out, tally.unchecked_numbers);
  }
  out += ",\"ending\":\"";
  out += ending_word(tally.ending);
  out += "\",\"exit_status\":";
  append_int(out, static_cast<int>(exit_status(tally)));
  out += ",\"line\":";
  append_json_string(out, summary_line(tally));
  // Closes the summary and then the document that json_begin opened.
  out += "}}\n";
}

}  // namespace explain
