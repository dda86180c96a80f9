// Output kept in memory. The fuzz targets are linked with --wrap=write: every write(2) of the
// code under test comes to write_kept() below, which keeps the bytes written to the sink
// descriptor in memory and passes every other write on. A run that writes a line at a time then
// costs no system call a line, and the code under test is the same as the program's.
#pragma once

#include <string>
#include <string_view>

namespace fuzzing {

// The descriptor whose output is kept (it is open on /dev/null, so that a system call on it still
// works), what was written to it since the last clear, and the clear.
int output_sink();
std::string_view kept_output();
void clear_kept_output();

}  // namespace fuzzing
