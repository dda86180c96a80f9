// The JUnit document: testsuites > testsuite (the instruction file) > testcase (a benchmark).
#include "explain/junit_writer.h"

#include "explain/escape.h"

namespace explain {
namespace {

// Ordinals count from 1, so ordinal 3 is index 2; zero or a negative one falls to the first case.
// The vector grows to reach the index, so a finding can open a case before its benchmark is
// reported. The reference holds only until a later call grows the vector.
JunitCase& case_of(JunitBook& book, int64_t ordinal) {
  const auto index = static_cast<std::size_t>(ordinal > 0 ? ordinal - 1 : 0);
  if (book.cases.size() <= index) book.cases.resize(index + 1);
  return book.cases[index];
}

// The leading blank lets calls follow an element name or each other directly. Only the value is
// escaped; the name goes out as given, so it must already be a valid XML name.
void attribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_markup(out, value);
  out += '"';
}

std::string counted(int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + ' ' + std::string(n == 1 ? one : many);
}

// What a test case amounts to: its element ("failure", "error" or none) and message.
struct Verdict {
  std::string_view element;
  std::string message;
};

// A reported case is judged by its own outcome alone, however the run ended. An empty element
// means that the case passed.
Verdict verdict_of(const JunitCase& c, bool last, const Tally& tally) {
  if (c.reported) {
    switch (c.outcome) {
      case BenchmarkOutcome::kPassed: return {{}, {}};
      case BenchmarkOutcome::kFailed:
        // With 2 fails and 3 passes this reads "2 of 5 checks failed".
        return {"failure", "benchmark '" + c.name + "' FAILED: " + std::to_string(c.fails) + " of " +
                               counted(c.fails + c.passes, "check", "checks") + " failed"};
      case BenchmarkOutcome::kNoChecks:
        return {"failure", "benchmark '" + c.name + "' is reported with no checks"};
    }
  }
  // Only the book's last case can carry the error, so a stopped run is counted once.
  if (last && tally.ending != RunEnding::kReachedX) {
    return {"error", c.first_error.empty() ? summary_line(tally) : c.first_error};
  }
  if (c.passes + c.fails > 0 || tally.unreported_checks > 0) {
    return {"failure", counted(tally.unreported_checks, "check is", "checks are") + " in no report: no R follows"};
  }
  // No check is left over here, only findings: the first error is the message, or the run's
  // summary when none was an error.
  return {"failure", c.first_error.empty() ? summary_line(tally) : c.first_error};
}

}  // namespace

void junit_finding(JunitBook& book, const Finding& finding, int64_t benchmark) {
  JunitCase& c = case_of(book, benchmark);
  // Stands before the limit below, so the first error is kept even when its finding is past the
  // limit; later errors do not replace it.
  if (finding.severity == Severity::kError && c.first_error.empty()) c.first_error = finding.message;
  // The count rises for every finding but text is added only for the first 200; junit_document
  // tells the difference.
  if (c.finding_count++ < kJunitFindingsPerCase) c.findings += present(Style{}, book.files, finding);
}

// Closes the case but leaves the findings already gathered under the same ordinal as they are.
void junit_benchmark(JunitBook& book, const BenchmarkRecord& benchmark) {
  JunitCase& c = case_of(book, benchmark.ordinal);
  c.reported = true;
  c.outcome = benchmark.outcome;
  c.name = std::string(benchmark.name);
  c.place = benchmark.place;
  c.passes = benchmark.passes;
  c.fails = benchmark.fails;
}

std::string junit_document(const JunitBook& book, const Tally& tally) {
  // The last case without an R holds what came after the last report; it is a test case only
  // when something is told there.
  std::size_t count = book.cases.size();
  // A stopped run keeps this case even without findings, because verdict_of puts the error on it.
  if (count > 0 && !book.cases.back().reported && book.cases.back().finding_count == 0 &&
      tally.ending == RunEnding::kReachedX) {
    --count;
  }
  // The counts stand in the opening tags, so every verdict is reached before anything is written;
  // the second loop takes them by the same index.
  int64_t failures = 0;
  int64_t errors = 0;
  std::vector<Verdict> verdicts;
  verdicts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Compared with the book's size, not count: once the trailing case is dropped, no remaining
    // case is taken for the last.
    verdicts.push_back(verdict_of(book.cases[i], i + 1 == book.cases.size(), tally));
    if (verdicts.back().element == "failure") ++failures;
    if (verdicts.back().element == "error") ++errors;
  }
  const std::string tests = std::to_string(count);

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites";
  attribute(out, "name", "kxvalid-explain");
  attribute(out, "tests", tests);
  attribute(out, "failures", std::to_string(failures));
  attribute(out, "errors", std::to_string(errors));
  out += ">\n  <testsuite";
  attribute(out, "name", book.files.instruction_file);
  attribute(out, "tests", tests);
  attribute(out, "failures", std::to_string(failures));
  attribute(out, "errors", std::to_string(errors));
  attribute(out, "skipped", "0");
  out += ">\n    <properties>\n      <property";
  attribute(out, "name", "test_file");
  attribute(out, "value", book.files.test_file);
  out += "/>\n      <property";
  attribute(out, "name", "instruction_file");
  attribute(out, "value", book.files.instruction_file);
  out += "/>\n      <property";
  attribute(out, "name", "summary");
  attribute(out, "value", summary_line(tally));
  out += "/>\n    </properties>\n";
  for (std::size_t i = 0; i < count; ++i) {
    const JunitCase& c = book.cases[i];
    const Verdict& v = verdicts[i];
    out += "    <testcase";
    attribute(out, "name", c.reported ? c.name : std::string("(after the last report)"));
    attribute(out, "classname", book.files.instruction_file);
    attribute(out, "file", book.files.instruction_file);
    // Only junit_benchmark sets the place, so an unreported case has no line to give.
    if (c.reported) attribute(out, "line", std::to_string(c.place.line));
    attribute(out, "assertions", std::to_string(c.passes + c.fails));
    std::string text = c.findings;
    // With 203 findings, the text ends in "... and 3 more findings".
    if (c.finding_count > kJunitFindingsPerCase) {
      text += "... and " + counted(c.finding_count - kJunitFindingsPerCase, "more finding", "more findings") + "\n";
    }
    // A passed case may still have findings, such as warnings; they go into system-out, so that
    // they do not make it a failure.
    if (v.element.empty()) {
      if (text.empty()) {
        out += "/>\n";
        continue;
      }
      out += ">\n      <system-out>";
      append_markup(out, text, MarkupPlace::kText);
      out += "</system-out>\n    </testcase>\n";
      continue;
    }
    out += ">\n      <";
    out += v.element;
    attribute(out, "message", v.message);
    attribute(out, "type", v.element == "error" ? "run stopped" : "FAILED");
    out += '>';
    append_markup(out, text, MarkupPlace::kText);
    out += "</";
    out += v.element;
    out += ">\n    </testcase>\n";
  }
  out += "  </testsuite>\n</testsuites>\n";
  return out;
}

}  // namespace explain
