// What every part of a run shares about its ending and its output channels.
#pragma once

#include <optional>
#include <string_view>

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

// Hands `bytes` to the operating system on descriptor fd in one write(2) call, continuing only
// when the system took part of them or the call was interrupted (EINTR). Returns 0 when all were
// written, the error number when the system refused them, and -1 when it took nothing without
// giving an error number.
int write_whole(int fd, std::string_view bytes);

}  // namespace textio
