// Inputs far beyond what a benchmark writes: a line of 100 MB, files of a million lines, a
// million commands on one instruction line. Each is made at test time, run through the program
// itself, and must end as specified with bounded memory (a line is held only as far as
// its first 1024 columns, files are read as a stream), leaving both files as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/banner.h"
#include "support/child_run.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"

namespace {

using testsupport::ChildEnd;

constexpr long kMiB = 1024;  // in the kilobytes of ru_maxrss

// Writes a file piece by piece: `piece` is called with a chunk to fill until it returns false.
void write_streamed(const std::string& name, const std::function<bool(std::string&)>& piece) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::string chunk;
  for (bool more = true; more;) {
    chunk.clear();
    more = piece(chunk);
    ASSERT_EQ(::write(fd, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
  }
  ::close(fd);
}

// A fingerprint of a file's bytes (64-bit FNV-1a over its content, with its size and its
// modification time), read in pieces so that a large file is never held whole.
struct Fingerprint {
  uint64_t hash = 14695981039346656037ull;
  int64_t size = 0;
  int64_t mtime_ns = 0;
  bool operator==(const Fingerprint&) const = default;
};

Fingerprint fingerprint(const std::string& name) {
  Fingerprint f;
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return f;
  std::vector<unsigned char> buffer(1 << 20);
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
    for (ssize_t i = 0; i < n; ++i) f.hash = (f.hash ^ buffer[static_cast<std::size_t>(i)]) * 1099511628211ull;
    f.size += n;
  }
  struct stat st {};
  ::fstat(fd, &st);
  f.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  ::close(fd);
  return f;
}

// Runs test.txt and instr.txt of the folder, checks that both are unchanged, and that the peak
// memory stays within `allowance` above that of a run that reads one short line. Under
// AddressSanitizer, whose shadow memory and quarantine of freed blocks swell every figure, the
// memory is not judged.
ChildEnd run_bounded(const testsupport::TempDir& dir, long allowance_kb) {
  const std::string test = (dir / "test.txt");
  const std::string instr = (dir / "instr.txt");
  const Fingerprint test_before = fingerprint(test);
  const Fingerprint instr_before = fingerprint(instr);

  testsupport::ChildSetup setup;
  setup.args = {"test.txt", "instr.txt"};
  setup.cwd = dir.path();
  const ChildEnd end = testsupport::run_child(KXVALID_BINARY, setup);
  EXPECT_FALSE(end.timed_out());
  EXPECT_EQ(fingerprint(test), test_before) << "the test file changed";
  EXPECT_EQ(fingerprint(instr), instr_before) << "the instruction file changed";

  testsupport::TempDir small;
  small.write("test.txt", "1\n");
  small.write("instr.txt", "N1 X\n");
  setup.cwd = small.path();
  const long baseline_kb = testsupport::run_child(KXVALID_BINARY, setup).peak_rss_kb;
  if (!testsupport::kAddressSanitizer) {
    EXPECT_LE(end.peak_rss_kb, baseline_kb + allowance_kb) << "baseline " << baseline_kb << " KiB";
  }
  return end;
}

const std::string kBanner = testsupport::banner("test.txt", "instr.txt");

TEST(LargeInput, LineOf100MegabytesIsPassedOverAndSteppedBackOver) {
  constexpr long kLineBytes = 100L << 20;
  testsupport::TempDir dir;
  long written = 0;
  write_streamed((dir / "test.txt"), [&](std::string& chunk) {
    if (written == 0) chunk = "ab 12.5 ";
    const long piece = std::min<long>(1 << 20, kLineBytes - written);
    chunk.append(static_cast<std::size_t>(piece), 'x');
    written += piece;
    if (written < kLineBytes) return true;
    chunk += "\n2.5\n";
    return false;
  });
  dir.write("instr.txt", "N1 < W =/ab/ N1 < W >/2.5/0.1/ P1 +3 < W >/12.5/0.1/ R/big/ X\n");

  // Only the line's first columns are held: the read buffer does not grow.
  const ChildEnd end = run_bounded(dir, 4 * kMiB);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.out, kBanner +
                         "= Value=ab Target=ab\n"
                         "> Value= 2.5000000000     Target= 2.5000000000     Tolerance=0.10000000000    \n"
                         "> Value= 12.500000000     Target= 12.500000000     Tolerance=0.10000000000    \n"
                         " \nbig PASSED    3 tests - no failures\n \n"
                         "Finished Testing   1 benchmarks -   1 passed, and   0 failed\n");
  EXPECT_EQ(end.err, "");
}

TEST(LargeInput, MillionLineFilesAreStreamed) {
  // The instruction file reads the test file's million lines one N1 at a time, checks the last,
  // steps back over all of them to the first and checks it.
  constexpr int kLines = 1000000;
  testsupport::TempDir dir;
  int line = 0;
  write_streamed((dir / "test.txt"), [&](std::string& chunk) {
    for (int i = 0; i < 10000 && line < kLines; ++i) chunk += std::to_string(++line) + "\n";
    return line < kLines;
  });
  line = 0;
  write_streamed((dir / "instr.txt"), [&](std::string& chunk) {
    for (int i = 0; i < 10000 && line < kLines; ++i, ++line) chunk += "N1\n";
    if (line < kLines) return true;
    chunk += "< W >/1000000/0/ P999999 < W >/1/0/ R/count/ X\n";
    return false;
  });

  // Nearly 10 MB of files: neither may be held whole.
  const ChildEnd end = run_bounded(dir, 4 * kMiB);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.out, kBanner +
                         "> Value=          1000000 Target=          1000000 Tolerance=                0\n"
                         "> Value=                1 Target=                1 Tolerance=                0\n"
                         " \ncount PASSED    2 tests - no failures\n \n"
                         "Finished Testing   1 benchmarks -   1 passed, and   0 failed\n");
  EXPECT_EQ(end.err, "");
}

TEST(LargeInput, MillionCommandsOnOneLineOnlyItsFirst1024ColumnsCount) {
  // One line of a million commands, the last an X; only its first 1024 columns are read, so
  // the run goes on with the next line.
  testsupport::TempDir dir;
  dir.write("test.txt", "word rest\n");
  dir.write("instr.txt", "N1 " + std::string(999997, 'W') + "X\nP0 < W ? R/long/ X\n");

  const ChildEnd end = run_bounded(dir, 4 * kMiB);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.out, kBanner + "word\n \nlong ????? - no tests\n \n"
                               "Finished Testing   0 benchmarks -   0 passed, and   0 failed\n");
  EXPECT_EQ(end.err, "");
}

}  // namespace
