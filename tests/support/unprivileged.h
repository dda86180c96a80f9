// Access refusals need a user that permissions bind: root passes every check.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testsupport {

// The exit status of a child that could not give root up.
inline constexpr int kCannotGiveUpRoot = 250;

// Runs fn in a child process that permissions bind (as root, the child first becomes user and
// group 65534) and returns its result, the child's exit status: kCannotGiveUpRoot when it could
// not give root up, -1 when the child did not exit.
inline int run_unprivileged(const std::function<int()>& fn) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(kCannotGiveUpRoot);
    }
    ::_exit(fn());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testsupport
