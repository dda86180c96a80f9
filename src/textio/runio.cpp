// Writing to the run's output channels.
#include "textio/runio.h"

#include <unistd.h>

#include <cerrno>

namespace textio {

// Each pass drops the accepted prefix from the view, so a partial write resumes at the first
// unsent byte; empty input returns 0 without a system call.
int write_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno != 0 ? errno : -1;
    }
    if (written == 0) return -1;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace textio
