#include "draft/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace draft {

std::string open_output(OutputFile& out, const std::string& path, bool force) {
  out.path = path;
  out.force = force;
  if (path.empty()) return {};
  struct stat st {};
  if (!force && ::lstat(path.c_str(), &st) == 0) return "exists; --force replaces it";
  out.temporary = path + ".draft-XXXXXX";
  out.fd = ::mkstemp(out.temporary.data());
  if (out.fd < 0) {
    out.temporary.clear();
    return std::string("cannot create: ") + std::strerror(errno);
  }
  // mkstemp makes the file private; the draft gets the permissions of any new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(out.fd, 0666 & ~mask);
  return {};
}

bool write_all(const OutputFile& out, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(out.fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string finish_output(OutputFile& out) {
  if (out.path.empty()) return {};
  const bool closed = ::close(out.fd) == 0;
  out.fd = -1;
  std::string problem;
  if (!closed) {
    problem = std::string("cannot write: ") + std::strerror(errno);
  } else if (out.force) {
    if (::rename(out.temporary.c_str(), out.path.c_str()) != 0) problem = std::string("cannot write: ") + std::strerror(errno);
  } else if (::link(out.temporary.c_str(), out.path.c_str()) != 0) {
    // A hard link never replaces a file that appeared meanwhile.
    problem = errno == EEXIST ? "exists; --force replaces it" : std::string("cannot write: ") + std::strerror(errno);
  }
  ::unlink(out.temporary.c_str());  // after a rename there is nothing left to remove
  out.temporary.clear();
  return problem;
}

void discard_output(OutputFile& out) {
  if (out.path.empty()) return;
  if (out.fd >= 0) ::close(out.fd);
  out.fd = -1;
  if (!out.temporary.empty()) ::unlink(out.temporary.c_str());
  out.temporary.clear();
}

}  // namespace draft
