// A log holding several benchmarks: each program prints the same banner as its first line of
// words, with its own name in it ("... - BT Benchmark", "... - CG Benchmark"). The first such
// line of the first reference is the banner; a later line equal to it but for one word starts
// the next benchmark, named by that word. Read line by line, so it costs no memory.
#pragma once

#include <cstddef>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace draft {

// A benchmark is at least this many lines long: a banner repeated sooner is part of one
// benchmark's output (a heading printed per step), not the start of another.
inline constexpr int64_t kMinBenchmarkLines = 8;
// A banner names the program in this many words or more ("NPB - BT Benchmark"): a shorter line
// that changes one word (a verdict beside a label) is no start of a benchmark.
inline constexpr std::ptrdiff_t kMinBannerWords = 3;

class SuiteScan {
 public:
  // The next line of the first reference. True when it starts a benchmark after the first:
  // then `finished_name()` is the name of the benchmark it ends.
  bool starts_benchmark(std::string_view line);

  // The name of the benchmark the last line belongs to (empty before the banner, and when the
  // log holds one benchmark only).
  const std::string& current_name() const { return current_; }
  const std::string& finished_name() const { return finished_; }

 private:
  int64_t line_ = -1;
  int64_t last_start_ = -1;        // the line of the banner that started the current benchmark
  std::vector<std::string> banner_; // the banner's tokens; empty until it is met
  std::size_t name_at_ = 0;        // which token names the benchmark (known at the second banner)
  bool several_ = false;           // a second banner was met
  std::string current_, finished_;
};

}  // namespace draft
