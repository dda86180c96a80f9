// What every part of a run shares about its ending and its output channels.
#pragma once

#include <optional>

namespace textio {

// Where a run writes: its standard output and standard error, and whether the diagnostic of an
// unhandled failure carries a stack trace.
struct Out {
  int out_fd = 1;
  int err_fd = 2;
  bool stack_trace = true;
};

// The outcome of a step that may end the run: empty while the run goes on, otherwise the exit
// status of the run, whose last output has then been written.
using RunEnd = std::optional<int>;
inline constexpr RunEnd kGoOn = std::nullopt;

}  // namespace textio
