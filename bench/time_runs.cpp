// Times commands as whole processes, each run started with posix_spawn and its standard output
// sent to OUTPUT: one run to warm up, then RUNS runs. With a second command after "--vs", the
// two run in turn (A B A B ...), so that a machine whose speed drifts slows both alike, and the
// ratio A/B is taken pair by pair.
//   time_runs RUNS OUTPUT COMMAND [ARG...] [--vs COMMAND [ARG...]]
// Prints, for each command, the median wall time in seconds and the largest peak resident set of
// its runs in KiB (as the kernel reports it for the child, which counts this small program's own
// pages too: an upper bound); with two commands, then the median of the pair ratios A/B.
// Exits 1 when a run fails.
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
#include <cstring>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::vector<char*> argv;  // ends with nullptr
  std::vector<double> times;
  long peak_kib = 0;
};

// One run: its wall time in seconds, or a negative time when it could not run or failed.
double run_once(Command& c, const char* output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, c.argv[0], &actions, nullptr, c.argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const auto stop = std::chrono::steady_clock::now();
  c.peak_kib = std::max(c.peak_kib, usage.ru_maxrss);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(stop - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: time_runs RUNS OUTPUT COMMAND [ARG...] [--vs COMMAND [ARG...]]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  std::vector<Command> commands(1);
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--vs") == 0 && commands.size() == 1) {
      commands.emplace_back();
      continue;
    }
    commands.back().argv.push_back(argv[i]);
  }
  for (Command& c : commands) {
    if (c.argv.empty()) {
      std::fprintf(stderr, "time_runs: a command is missing\n");
      return 2;
    }
    c.argv.push_back(nullptr);
  }
  for (int i = 0; i <= runs; ++i) {
    for (Command& c : commands) {
      const double t = run_once(c, argv[2]);
      if (t < 0) {
        std::fprintf(stderr, "time_runs: %s did not run to a clean end\n", c.argv[0]);
        return 1;
      }
      if (i > 0) c.times.push_back(t);
    }
  }
  for (const Command& c : commands) std::printf("%.6f %ld ", median(c.times), c.peak_kib);
  if (commands.size() == 2) {
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) ratios.push_back(commands[0].times[static_cast<std::size_t>(i)] / commands[1].times[static_cast<std::size_t>(i)]);
    std::printf("%.3f", median(ratios));
  }
  std::printf("\n");
  return 0;
}
