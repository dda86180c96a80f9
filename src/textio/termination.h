// The ways a run ends: normal end, plain stop, stop code 8 and the unhandled failure with its
// diagnostic. Each returns the exit status as a RunEnd; only main ends the process.
#pragma once

#include <string>
#include <string_view>

#include "textio/runio.h"

namespace textio {

// Condition numbers of unhandled failures.
inline constexpr int kCondAccessDenied = 9;
inline constexpr int kCondEndOfText = 24;
inline constexpr int kCondNotFound = 29;
inline constexpr int kCondOpenFailed = 30;
inline constexpr int kCondWriteFailed = 38;
inline constexpr int kCondNoDevice = 42;
inline constexpr int kCondBadName = 43;
inline constexpr int kCondSyntax = 59;
inline constexpr int kCondConversion = 64;

// Unit numbers that diagnostics name.
inline constexpr int kUnitTestFile = 11;
inline constexpr int kUnitInstructionFile = 12;
inline constexpr int kUnitInMemory = -5;
inline constexpr int kUnitOutput = 6;
inline constexpr int kUnitErrorOutput = 0;
inline constexpr std::string_view kInMemoryName = "(in-memory read)";
inline constexpr std::string_view kOutputName = "(standard output)";
inline constexpr std::string_view kErrorOutputName = "(standard error)";

// The run ended after the tally line, or after the usage lines: status 0, nothing written.
RunEnd normal_end();
RunEnd plain_stop();

// Writes the stop code line "8" to standard error and ends with status 8
// (or with condition 38 when standard error refuses the line).
[[nodiscard]] RunEnd stop_code_8(const Out& out);

// The run-time tag that begins every diagnostic line ("kxvalid: ...").
inline constexpr std::string_view kRunTimeTag = "kxvalid";

// The catalog text of a condition; empty when the catalog lacks it.
std::string_view condition_text(int condition);

// The operating system's standard text for an error number.
std::string os_error_text(int os_errno);

// The stack trace of the calling thread: a heading line, then one line per active call frame
// (program image, code address, routine, line, source file; "Unknown" where unavailable),
// innermost first, each ending in a line feed. The frame of this function itself is left out.
std::string stack_trace_text();

// The diagnostic lines of an unhandled failure, without the stack trace.
// os_errno 0 means the failing operation received no operating-system error number.
std::string diagnostic(int condition, int unit, std::string_view file, int os_errno);

// Writes the diagnostic (and, unless turned off, the stack trace) to standard error in one
// piece and ends the run with the condition number as its status.
[[nodiscard]] RunEnd unhandled_failure(const Out& out, int condition, int unit, std::string_view file,
                                       int os_errno);

}  // namespace textio
