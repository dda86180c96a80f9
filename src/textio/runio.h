// What every part of a run shares about its ending and its output channels.
#pragma once

#include <limits>
#include <string_view>

namespace textio {

// Where a run writes: its standard output and standard error, and whether the diagnostic of an
// unhandled failure carries a stack trace.
struct Out {
  int out_fd = 1;
  int err_fd = 2;
  bool stack_trace = true;
};

// The outcome of a step that may end the run: nothing while the run goes on (kGoOn), otherwise
// the exit status of the run, whose last output has then been written. Used like an optional
// int (`if (RunEnd e = step()) return e;`, `*e`), but one int wide: it is returned in a register
// and never stored as a value and a flag apart, which the processor would have to put together
// again on every step.
class RunEnd {
 public:
  constexpr RunEnd() = default;
  constexpr RunEnd(int status) : status_(status) {}  // implicit: `return 0;` ends the run with status 0

  constexpr explicit operator bool() const { return status_ != kGoingOn; }
  constexpr int operator*() const { return status_; }
  constexpr int value_or(int otherwise) const { return *this ? status_ : otherwise; }
  friend constexpr bool operator==(RunEnd, RunEnd) = default;

 private:
  static constexpr int kGoingOn = std::numeric_limits<int>::min();  // never an exit status
  int status_ = kGoingOn;
};
inline constexpr RunEnd kGoOn{};

// Hands `bytes` to the operating system on descriptor fd in one write(2) call, continuing only
// when the system took part of them or the call was interrupted (EINTR). Returns 0 when all were
// written, the error number when the system refused them, and -1 when it took nothing without
// giving an error number.
int write_whole(int fd, std::string_view bytes);

}  // namespace textio
