// Times a command as a whole process: one run to warm up, then RUNS runs, each started with
// posix_spawn and its standard output sent to OUTPUT. Prints the median wall time in seconds
// and the largest peak resident set of the runs in KiB (as the kernel reports it for the child,
// which counts this small program's own pages too: an upper bound). Exits 1 when a run fails.
//   time_runs RUNS OUTPUT COMMAND [ARG...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

// One run: its wall time in seconds, or a negative time when it could not run or failed.
double run_once(char** argv, const char* output, long& peak_kib) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const auto stop = std::chrono::steady_clock::now();
  peak_kib = std::max(peak_kib, usage.ru_maxrss);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(stop - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: time_runs RUNS OUTPUT COMMAND [ARG...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  long peak_kib = 0;
  std::vector<double> times;
  for (int i = 0; i <= runs; ++i) {
    const double t = run_once(argv + 3, argv[2], peak_kib);
    if (t < 0) {
      std::fprintf(stderr, "time_runs: %s did not run to a clean end\n", argv[3]);
      return 1;
    }
    if (i > 0) times.push_back(t);
  }
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  std::printf("%.6f %ld\n", median, peak_kib);
  return 0;
}
