// The process around one run: forwards the arguments and the standard descriptors, returns
// the run's exit status.
#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace {

// A standard descriptor that the caller left closed must stay taken: otherwise the test file
// would be opened on it, and what the run writes to standard output or standard error would
// go into that file. /dev/null opened for reading only holds it, so that a write there is
// still refused (EBADF) as on the closed descriptor.
void hold_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      ::open("/dev/null", O_RDONLY);  // the lowest free number: fd itself
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  hold_closed_standard_descriptors();
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  textio::Out out;
  const char* no_trace = std::getenv("KXVALID_NO_STACK_TRACE");
  out.stack_trace = no_trace == nullptr || *no_trace == '\0';
  return engine::run(args, out);
}
