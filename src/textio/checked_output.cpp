#include "textio/checked_output.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "textio/runio.h"

namespace textio {
namespace {

// The first refusal on each standard stream (an error number, -1 when none was given); 0 while
// every write was taken. The streams belong to the process, and so does this record.
int refused_out = 0;
int refused_err = 0;

}  // namespace

void hold_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      ::open("/dev/null", O_RDONLY);  // the lowest free number: fd itself
    }
  }
}

bool write_checked(int fd, std::string_view text) {
  const int refused = write_whole(fd, text);
  if (refused == 0) return true;
  int& first = fd == 2 ? refused_err : refused_out;
  if (first == 0) first = refused;
  return false;
}

int checked_exit_status(std::string_view program, int status, int failure_status) {
  if (refused_out == 0 && refused_err == 0) return status;
  if (refused_out != 0) {
    // Standard error may be lost too: then nothing more can be told, the status says it.
    std::string line(program);
    line += ": error: cannot write standard output: ";
    line += refused_out > 0 ? std::strerror(refused_out) : "nothing written";
    line += '\n';
    static_cast<void>(write_whole(2, line));
  }
  return failure_status;
}

}  // namespace textio
