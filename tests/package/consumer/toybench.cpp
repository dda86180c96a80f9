// A stand-in benchmark: prints the results of the run named by its first argument, to the
// file named by the second argument or to standard output.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::FILE* out = argc > 2 ? std::fopen(argv[2], "w") : stdout;
  if (out == nullptr) return 3;
  const bool alpha = std::strcmp(argv[1], "alpha") == 0;
  std::fprintf(out, "Benchmark %s\n", argv[1]);
  std::fprintf(out, "Time = %s s\n", alpha ? "12.47" : "13.90");
  std::fprintf(out, "Iterations: %d   Status: %s\n", alpha ? 100 : 97, alpha ? "OK" : "CONVERGED");
  return out == stdout || std::fclose(out) == 0 ? 0 : 4;
}
