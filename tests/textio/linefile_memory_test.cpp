// Peak memory of whole runs of the program on inputs far beyond what a benchmark writes: a line
// of 100 MB, a file of 1 GiB that is one line, and a million instruction lines. Whatever the
// input, the read buffers stay as they are, so a run stays under 8 MiB. The figure is the
// kernel's peak resident set of the child (it counts this test program's own pages from before
// the child started the validator, a few MiB: an upper bound).
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/child_run.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"

namespace {

constexpr long kLimitKib = 8 * 1024;

// A file of `head`, then `nul_bytes` NUL bytes that take no disk space, then `tail`.
void write_sparse(const std::string& name, const std::string& head, off_t nul_bytes, const std::string& tail) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  const off_t size = static_cast<off_t>(head.size()) + nul_bytes;
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), size), static_cast<ssize_t>(tail.size()));
  ::close(fd);
}

// Writes `lines` lines made by `line` (given the line number from 1), a piece at a time, so that
// this program's own memory stays small: the child's figure counts it.
void write_lines(const std::string& name, int lines, const std::function<std::string(int)>& line) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::string piece;
  for (int i = 1; i <= lines; ++i) {
    piece += line(i);
    if (piece.size() >= 60000 || i == lines) {
      ASSERT_EQ(::write(fd, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
      piece.clear();
    }
  }
  ::close(fd);
}

struct MemoryCase {
  const char* label;
  std::function<void(const testsupport::TempDir&)> make_files;  // test.txt and instr.txt
  std::string report;  // the report line the run must print
};

// A case is shown by its label, so that test names and messages carry no raw bytes.
void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.label; }

class WholeRunMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(WholeRunMemory, StaysUnder8MiB) {
  const MemoryCase& c = GetParam();
  testsupport::TempDir dir;
  c.make_files(dir);
  testsupport::ChildSetup setup;
  setup.args = {"test.txt", "instr.txt"};
  setup.cwd = dir.path();
  const testsupport::ChildEnd end = testsupport::run_child(KXVALID_BINARY, setup);
  EXPECT_EQ(end.status, 0);
  EXPECT_NE(end.out.find(c.report), std::string::npos) << end.out;
  EXPECT_EQ(end.err, "");
  if (testsupport::kAddressSanitizer) GTEST_SKIP() << "the address sanitizer's shadow memory swells every figure";
  EXPECT_LT(end.peak_rss_kb, kLimitKib);
}

INSTANTIATE_TEST_SUITE_P(
    LargeInputs, WholeRunMemory,
    ::testing::Values(
        // Read, stepped back over and read again; the check stands on the line after it.
        MemoryCase{"LineOf100Megabytes",
                   [](const testsupport::TempDir& dir) {
                     write_sparse(dir / "test.txt", "first 1.5\nlong ", 100'000'000, "\nvalue 2.5\n");
                     dir.write("instr.txt", "N2 < W =/long/ P0 < W =/long/ N1 # < W >/2.5/0.1/ P2 # < W >/1.5/0.1/ R/long/ X\n");
                   },
                   "long PASSED    4 tests - no failures"},
        MemoryCase{"FileOfOneGibibyteLine",
                   [](const testsupport::TempDir& dir) {
                     write_sparse(dir / "test.txt", "one 3.5 ", off_t{1} << 30, "");
                     dir.write("instr.txt", "N1 # < W >/3.5/0.1/ P0 < W =/one/ R/one/ X\n");
                   },
                   "one PASSED    2 tests - no failures"},
        MemoryCase{"MillionInstructionLines",
                   [](const testsupport::TempDir& dir) {
                     constexpr int kLines = 1'000'000;
                     write_lines(dir / "test.txt", kLines, [](int i) { return std::to_string(i) + "\n"; });
                     write_lines(dir / "instr.txt", kLines + 1, [](int i) {
                       return i <= kLines ? std::string("N1\n") : std::string("< W >/1000000/0/ R/million/ X\n");
                     });
                   },
                   "million PASSED    1 tests - no failures"}),
    [](const ::testing::TestParamInfo<MemoryCase>& test) { return std::string(test.param.label); });

}  // namespace
