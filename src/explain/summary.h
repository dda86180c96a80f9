// The counts of a run, the summary line and the exit status that a CI script can trust.
#pragma once

#include <cstdint>
#include <string>

namespace explain {

enum class RunEnding : uint8_t {
  kNotEnded,      // no end was seen (should not happen)
  kReachedX,
  kErrorStop,     // an error line
  kFailure,       // an unhandled failure (a number that did not read, a write refused)
  kCannotStart,   // a file could not be opened, or the arguments were wrong
};

struct Tally {
  int64_t benchmarks_passed = 0;
  int64_t benchmarks_failed = 0;
  int64_t benchmarks_without_checks = 0;
  int64_t checks_passed = 0;
  int64_t checks_failed = 0;
  int64_t unreported_checks = 0;  // checks after the last R, counted when the run reached X
  int64_t warnings = 0;
  int64_t unchecked_numbers = -1;  // numbers no check read; -1 when coverage was not gathered
  RunEnding ending = RunEnding::kNotEnded;
};

enum class ExitStatus : int { kPass = 0, kFail = 1, kTrouble = 2 };

// 0 when the run reached X, every reported benchmark passed, a check ran and every check was in a
// report; 1 when a check or benchmark failed, a benchmark had no checks or checks went unreported;
// 2 when the run did not reach X.
ExitStatus exit_status(const Tally& tally);

// "2 benchmarks passed, 1 failed; 7 checks passed, 1 failed; 1 warning; the run reached X"
std::string summary_line(const Tally& tally);

}  // namespace explain
