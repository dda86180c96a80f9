// The summary: one line that says how the run went, and the exit status it amounts to.
#include "explain/summary.h"

namespace explain {
namespace {

// Only exactly 1 takes the singular, so 0 gives "0 checks".
std::string counted(int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + ' ' + std::string(n == 1 ? one : many);
}

std::string_view ending_text(RunEnding ending) {
  switch (ending) {
    case RunEnding::kReachedX: return "the run reached X";
    case RunEnding::kErrorStop: return "the run stopped at an error";
    case RunEnding::kFailure: return "the run ended at an unhandled failure";
    case RunEnding::kCannotStart: return "the run could not start";
    case RunEnding::kNotEnded: break;
  }
  return "the run did not end";
}

}  // namespace

// The ending outranks the counts: a run stopped at an error gives kTrouble even when checks had
// already failed. Warnings and unchecked numbers play no part in the status.
ExitStatus exit_status(const Tally& tally) {
  if (tally.ending != RunEnding::kReachedX) return ExitStatus::kTrouble;
  const bool failed = tally.checks_failed > 0 || tally.benchmarks_failed > 0;
  // The last condition keeps a run that checked nothing from passing: 0 passed + 0 failed == 0
  // leads to kFail.
  const bool incomplete = tally.benchmarks_without_checks > 0 || tally.unreported_checks > 0 ||
                          tally.checks_passed + tally.checks_failed == 0;
  return failed || incomplete ? ExitStatus::kFail : ExitStatus::kPass;
}

// The parts keep a fixed order; "without checks" and "in no report" show only when above zero.
std::string summary_line(const Tally& tally) {
  std::string line = counted(tally.benchmarks_passed, "benchmark", "benchmarks") + " passed, " +
                     std::to_string(tally.benchmarks_failed) + " failed";
  if (tally.benchmarks_without_checks > 0) {
    line += ", " + std::to_string(tally.benchmarks_without_checks) + " without checks";
  }
  line += "; " + counted(tally.checks_passed, "check", "checks") + " passed, " + std::to_string(tally.checks_failed) +
          " failed";
  if (tally.unreported_checks > 0) line += ", " + std::to_string(tally.unreported_checks) + " in no report";
  // Zero is a real result and is printed as "0 numbers unchecked"; the -1 of a run without
  // coverage drops the part.
  if (tally.unchecked_numbers >= 0) {
    line += "; " + counted(tally.unchecked_numbers, "number", "numbers") + " unchecked";
  }
  line += "; " + counted(tally.warnings, "warning", "warnings") + "; ";
  line += ending_text(tally.ending);
  return line;
}

}  // namespace explain
