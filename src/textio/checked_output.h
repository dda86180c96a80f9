// The standard streams of a program, every write checked: a write that the system refuses is
// remembered for the whole process, and the program's exit status says so at the end. Used by
// the companion programs for everything they print (help, version, diagnostics, reports).
#pragma once

#include <string_view>

namespace textio {

// Takes each of descriptors 0, 1 and 2 that the caller left closed with /dev/null opened for
// reading only: no file the program opens lands on a standard descriptor, and a write there is
// still refused (EBADF) as on the closed descriptor.
void hold_closed_standard_descriptors();

// Writes all of `text` on standard output (fd 1) or standard error (fd 2); false when the system
// refused it, and the refusal is remembered.
bool write_checked(int fd, std::string_view text);

// The program's exit status: `status` when every checked write was taken; otherwise
// `failure_status`, after one line on standard error naming the stream that was lost and why:
// "PROGRAM: error: cannot write standard output: No space left on device".
int checked_exit_status(std::string_view program, int status, int failure_status);

}  // namespace textio
