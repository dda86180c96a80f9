#include "kept_output.h"

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>

#include "require.h"

namespace fuzzing {
namespace {

std::string& kept() {
  static std::string bytes;
  return bytes;
}

}  // namespace

int output_sink() {
  static const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  require(fd >= 0, "/dev/null opens");
  return fd;
}

std::string_view kept_output() { return kept(); }

void clear_kept_output() { kept().clear(); }

}  // namespace fuzzing

// The linker sends every call of write() here (--wrap=write) and names the C library's own
// __real_write. The bytes are copied, so the sanitizers check them as the system call's
// interceptor would.
extern "C" ssize_t __real_write(int fd, const void* bytes, std::size_t size);

extern "C" ssize_t __wrap_write(int fd, const void* bytes, std::size_t size) {
  if (fd != fuzzing::output_sink()) return __real_write(fd, bytes, size);
  fuzzing::kept().append(static_cast<const char*>(bytes), size);
  return static_cast<ssize_t>(size);
}
