// Runs the validator program as a child process with chosen standard descriptors, the way a
// harness runs it, and tells how it ended, what it wrote and its peak resident memory. A run
// that does not end within its time limit is killed by its alarm and reported as timed out.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace testsupport {

// What a standard output stream of the child is: captured in a file, closed, /dev/full (every
// write refused for want of space) or a file opened for reading only (every write refused).
enum class Stream { Captured, Closed, FullDevice, ReadOnly };

struct ChildSetup {
  std::vector<std::string> args;  // the arguments after the program name
  std::string cwd;                // the folder the child runs in
  Stream out = Stream::Captured;
  Stream err = Stream::Captured;
  unsigned time_limit_seconds = 120;  // a hang guard, far above any run's time
};

struct ChildEnd {
  int status = -1;          // exit status; -1 when a signal ended the child
  int signal = 0;           // the signal that ended it, 0 when it exited
  std::string out;          // standard output, when captured
  std::string err;          // standard error, when captured
  long peak_rss_kb = 0;     // the child's largest resident set
  bool timed_out() const { return signal == SIGALRM; }
};

inline ChildEnd run_child(const std::string& program, const ChildSetup& setup) {
  TempDir capture;
  const std::string out_name = capture / "stdout";
  const std::string err_name = capture / "stderr";

  // Everything the child needs is prepared here: after fork it only opens, moves descriptors
  // and executes.
  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), setup.args.begin(), setup.args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string no_trace = "KXVALID_NO_STACK_TRACE=1";
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  envp.push_back(no_trace.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    auto place = [](Stream how, const char* capture_name, int fd) {
      if (how == Stream::Closed) {
        ::close(fd);
        return;
      }
      const int opened = how == Stream::FullDevice ? ::open("/dev/full", O_WRONLY)
                         : how == Stream::ReadOnly ? ::open("/dev/null", O_RDONLY)
                                                   : ::open(capture_name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (opened < 0 || ::dup2(opened, fd) < 0) ::_exit(126);
      if (opened != fd) ::close(opened);
    };
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0 || ::chdir(setup.cwd.c_str()) != 0) ::_exit(126);
    if (in != 0) ::close(in);
    place(setup.out, out_name.c_str(), 1);
    place(setup.err, err_name.c_str(), 2);
    ::alarm(setup.time_limit_seconds);  // outlives exec
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }

  ChildEnd end;
  if (pid < 0) return end;
  int wait_status = 0;
  rusage usage{};
  while (::wait4(pid, &wait_status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wait_status)) end.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) end.signal = WTERMSIG(wait_status);
  end.peak_rss_kb = usage.ru_maxrss;
  if (setup.out == Stream::Captured) end.out = read_file(out_name);
  if (setup.err == Stream::Captured) end.err = read_file(err_name);
  return end;
}

}  // namespace testsupport
