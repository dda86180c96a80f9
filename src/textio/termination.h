// The ways a run ends: normal end, plain stop, stop code 8 and the unhandled failure with its
// diagnostic. Each returns the exit status as a RunEnd; only main ends the process.
#pragma once

#include <string>
#include <string_view>

#include "textio/condition.h"
#include "textio/runio.h"

namespace textio {

// The run ended after the tally line, or after the usage lines: status 0, nothing written.
RunEnd normal_end();
RunEnd plain_stop();

// Writes the stop code line "8" to standard error and ends with status 8
// (or with condition 38 when standard error refuses the line).
[[nodiscard]] RunEnd stop_code_8(const Out& out);

// The run-time tag that begins every diagnostic line ("kxvalid: ...").
inline constexpr std::string_view kRunTimeTag = "kxvalid";

// The catalog text of a condition; empty when the catalog lacks it.
std::string_view condition_text(Condition condition);

// The stack trace of the calling thread: a heading line, then one line per active call frame
// (program image, code address, routine, line, source file; "Unknown" where unavailable),
// innermost first, each ending in a line feed. The frame of this function itself is left out.
std::string stack_trace_text();

// The diagnostic lines of an unhandled failure, without the stack trace.
// os_errno 0 means the failing operation received no operating-system error number.
std::string diagnostic(Condition condition, int unit, std::string_view file, int os_errno);

// Writes the diagnostic (and, unless turned off, the stack trace) to standard error in one
// piece and ends the run with the condition number as its status.
[[nodiscard]] RunEnd unhandled_failure(const Out& out, Condition condition, int unit, std::string_view file,
                                       int os_errno);

}  // namespace textio
