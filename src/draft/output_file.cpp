#include "draft/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace draft {
namespace {

// The signals that end the process at a user's or a system's request; the temporary file is
// removed before they do.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM};

// The name of the temporary file being written, for the signal handler: a copy of its own,
// made before the handler may need it, so that the handler only reads it and calls unlink.
std::atomic<char*> pending_name{nullptr};
static_assert(std::atomic<char*>::is_always_lock_free, "the handler reads the name without a lock");

extern "C" void remove_pending_and_reraise(int signal_number) {
  const int saved_errno = errno;
  if (const char* name = pending_name.load()) ::unlink(name);
  // The handler was reset to the default on entry (SA_RESETHAND): the signal, blocked while the
  // handler runs, ends the process as soon as it returns.
  ::raise(signal_number);
  errno = saved_errno;
}

// Installs the handler once, for each signal that is not ignored (a process started in the
// background or under nohup keeps ignoring what it was told to).
void install_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int s : kEndingSignals) {
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_pending_and_reraise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    ::sigaction(s, &action, nullptr);
  }
}

// Blocks the ending signals while the name is made and noted, so that none comes between.
struct EndingSignalsBlocked {
  sigset_t before{};
  EndingSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : kEndingSignals) sigaddset(&set, s);
    ::sigprocmask(SIG_BLOCK, &set, &before);
  }
  ~EndingSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &before, nullptr); }
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;
};

// The handler has nothing left to remove (the file is in place or removed already).
void forget_pending() { std::free(pending_name.exchange(nullptr)); }

}  // namespace

OutputFile::~OutputFile() { discard_output(*this); }

std::string open_output(OutputFile& out, const std::string& path, bool force) {
  out.path = path;
  out.force = force;
  if (path.empty()) return {};
  struct stat st {};
  if (!force && ::lstat(path.c_str(), &st) == 0) return "exists; --force replaces it";
  install_handlers();
  const EndingSignalsBlocked blocked;
  out.temporary = path + ".draft-XXXXXX";
  char* const name = ::strdup(out.temporary.c_str());
  if (name == nullptr) {
    out.temporary.clear();
    return std::string("cannot create: ") + std::strerror(errno);
  }
  out.fd = ::mkstemp(out.temporary.data());
  if (out.fd < 0) {
    const int error = errno;
    std::free(name);
    out.temporary.clear();
    return std::string("cannot create: ") + std::strerror(error);
  }
  std::memcpy(name, out.temporary.c_str(), out.temporary.size());
  std::free(pending_name.exchange(name));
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
  // After a rename there is nothing left to remove; a signal meanwhile removes only the
  // temporary name, never the file in place.
  ::unlink(out.temporary.c_str());
  forget_pending();
  out.temporary.clear();
  return problem;
}

void discard_output(OutputFile& out) {
  if (out.temporary.empty()) return;  // standard output, or no file left unfinished
  if (out.fd >= 0) ::close(out.fd);
  out.fd = -1;
  ::unlink(out.temporary.c_str());
  forget_pending();
  out.temporary.clear();
}

}  // namespace draft
