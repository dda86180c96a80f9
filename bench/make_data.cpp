// Writes the data of the benchmark workloads, always the same bytes for the same arguments.
//   make_data scan FILE BYTES    lines like a simulation's log, about 60 bytes each, until the
//                                file holds about BYTES; the last line is 'Total time = 123.45 s'.
//                                Prints the number of lines.
//   make_data checks DIR LINES   DIR/checks.out with lines 'value <number>', DIR/checks.ref with
//                                each number moved by less than 0.001, and DIR/checks.ins with one
//                                numeric check per line against the moved number.
//   make_data long FILE BYTES    a line of log text, then one line of BYTES bytes, then
//                                'Total time = 123.45 s'.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A small deterministic generator (xorshift64*), so the data never depends on the library.
struct Random {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  uint64_t next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
};

// One log line of a made-up simulation: steps, residuals and energies in fixed, exponent and
// Fortran 'D' notation, with words that begin like the final 'Total time =' without being it.
std::string log_line(Random& r, int step) {
  char line[128];
  const double x = (r.unit() - 0.5) * 2000.0;
  switch (r.below(6)) {
    case 0:
      std::snprintf(line, sizeof line, "  step %8d  time= %14.6E  dt= %12.5E  cfl %5.3f", step, r.unit() * 1e3,
                    r.unit() * 1e-3, r.unit());
      break;
    case 1:
      std::snprintf(line, sizeof line, " Iter %6d  residual %18.10E  norm %12.3f", r.below(100000), r.unit() * 1e-6, x);
      break;
    case 2:
      std::snprintf(line, sizeof line, " Total energy = %20.10E hartree  cycles %4d", x * 10.0, r.below(1000));
      break;
    case 3:
      std::snprintf(line, sizeof line, " %6d %13.7f %13.6f %10d %9.2E", step % 1000000, r.unit(), x, r.below(9999999),
                    x * 1e5);
      break;
    case 4: {
      std::string d(32, ' ');
      std::snprintf(d.data(), d.size(), "%19.12E", x * 1e-4);
      for (char& c : d) c = c == 'E' ? 'D' : c;
      std::snprintf(line, sizeof line, "   Time step %7d   ENERGY %s  T %7.2f K", step, d.c_str(), 300.0 + x / 10);
      break;
    }
    default:
      std::snprintf(line, sizeof line, " Total time so far = %10.3f s   wall %9.2f s  mem %6d MB", r.unit() * 1e4,
                    r.unit() * 1e4, r.below(64000));
      break;
  }
  return std::string(line) + '\n';
}

int make_scan(const char* path, long long bytes) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return 1;
  Random r;
  // A pool of distinct lines, picked at random, keeps the writing fast.
  std::vector<std::string> pool;
  for (int i = 0; i < 65536; ++i) pool.push_back(log_line(r, i + 1));
  const std::string last = "Total time = 123.45 s\n";
  long long written = 0;
  long long lines = 0;
  while (written + 64 + static_cast<long long>(last.size()) < bytes) {
    const std::string& line = pool[static_cast<std::size_t>(r.below(65536))];
    std::fwrite(line.data(), 1, line.size(), out);
    written += static_cast<long long>(line.size());
    ++lines;
  }
  std::fwrite(last.data(), 1, last.size(), out);
  ++lines;
  if (std::fclose(out) != 0) return 1;
  std::printf("%lld\n", lines);
  return 0;
}

int make_checks(const std::string& dir, long long count) {
  std::FILE* values = std::fopen((dir + "/checks.out").c_str(), "wb");
  std::FILE* refs = std::fopen((dir + "/checks.ref").c_str(), "wb");
  std::FILE* ins = std::fopen((dir + "/checks.ins").c_str(), "wb");
  if (values == nullptr || refs == nullptr || ins == nullptr) return 1;
  Random r;
  for (long long i = 0; i < count; ++i) {
    const double v = (r.unit() - 0.5) * 2e4;
    const double shift = (r.unit() - 0.5) * 0.0016;  // less than 0.001 either way
    std::fprintf(values, "value %.6f\n", v);
    std::fprintf(refs, "value %.6f\n", v + shift);
    std::fprintf(ins, "N1 # < W >/%.6f/0.001/\n", v + shift);
  }
  std::fprintf(ins, "R/checks/\nX\n");
  const bool closed = std::fclose(values) == 0 && std::fclose(refs) == 0 && std::fclose(ins) == 0;
  return closed ? 0 : 1;
}

int make_long(const char* path, long long bytes) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return 1;
  Random r;
  std::string first = log_line(r, 1);
  std::fwrite(first.data(), 1, first.size(), out);
  // The long line: log lines without their line feeds, end to end.
  long long written = 0;
  while (written < bytes) {
    std::string piece = log_line(r, 2);
    piece.pop_back();
    const auto n = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(piece.size()), bytes - written));
    std::fwrite(piece.data(), 1, n, out);
    written += static_cast<long long>(n);
  }
  std::fputs("\nTotal time = 123.45 s\n", out);
  return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 4 ? argv[1] : "";
  if (mode == "scan") return make_scan(argv[2], std::atoll(argv[3]));
  if (mode == "checks") return make_checks(argv[2], std::atoll(argv[3]));
  if (mode == "long") return make_long(argv[2], std::atoll(argv[3]));
  std::fprintf(stderr, "usage: make_data scan FILE BYTES | checks DIR LINES | long FILE BYTES\n");
  return 2;
}
