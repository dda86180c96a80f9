// The numbers a diagnostic names: the condition of an unhandled failure (also the run's exit
// status) and the unit of the file it concerns.
#pragma once

#include <string_view>

namespace textio {

enum class Condition : int {
  kAccessDenied = 9,
  kEndOfText = 24,
  kNotFound = 29,
  kOpenFailed = 30,
  kWriteFailed = 38,
  kNoDevice = 42,
  kBadName = 43,
  kSyntax = 59,
  kConversion = 64,
};

// The exit status of a run that a condition ends.
constexpr int exit_status(Condition condition) { return static_cast<int>(condition); }

// Unit numbers that diagnostics name.
inline constexpr int kUnitTestFile = 11;
inline constexpr int kUnitInstructionFile = 12;
inline constexpr int kUnitInMemory = -5;
inline constexpr int kUnitOutput = 6;
inline constexpr int kUnitErrorOutput = 0;
inline constexpr std::string_view kInMemoryName = "(in-memory read)";
inline constexpr std::string_view kOutputName = "(standard output)";
inline constexpr std::string_view kErrorOutputName = "(standard error)";

}  // namespace textio
