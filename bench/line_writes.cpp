// The floor of the checks workload: reads a file in large blocks and writes one 80-byte line,
// in one write, for each line feed it holds, and nothing else. The validator does at least this
// much for a file with one check per line, since each result line is written on its own.
//   line_writes FILE
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: line_writes FILE\n");
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(argv[1]);
    return 2;
  }
  constexpr std::size_t kBlock = std::size_t{256} << 10;
  std::vector<char> block(kBlock);
  char line[80];
  std::memset(line, ' ', sizeof line);
  line[sizeof line - 1] = '\n';
  for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) {
    const char* const end = block.data() + n;
    for (const char* p = block.data(); p < end; ++p) {
      p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (p == nullptr) break;
      if (::write(1, line, sizeof line) != static_cast<ssize_t>(sizeof line)) return 1;
    }
  }
  return 0;
}
