// Runs lent the read buffers of a run before them (RunOptions::kept_memory) report exactly what
// runs that allocate their own report, whatever the previous run left in the buffers, and reuse
// the buffers rather than allocating new ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

struct Report {
  int status = -1;
  std::string out;
  std::string err;
  friend bool operator==(const Report&, const Report&) = default;
};

// Runs the pair; with `lent`, the run reads the descriptors lent instead of opening the names
// (they stay open on the files "t" and "i").
Report run_pair(const testsupport::TempDir& dir, const std::string& test, const std::string& instructions,
                RunMemory* kept, const LentFiles* lent = nullptr) {
  const std::string test_name = dir.write("t", test);
  const std::string instruction_name = dir.write("i", instructions);
  const std::string out_name = dir / "stdout";
  const std::string err_name = dir / "stderr";
  textio::Out out;
  out.out_fd = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  out.err_fd = ::open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  out.stack_trace = false;
  RunOptions options;
  options.kept_memory = kept;
  options.lent_files = lent;
  const std::string_view args[] = {test_name, instruction_name};
  Report r;
  r.status = run(args, out, options);
  ::close(out.out_fd);
  ::close(out.err_fd);
  r.out = testsupport::read_file(out_name);
  r.err = testsupport::read_file(err_name);
  return r;
}

struct Pair {
  std::string test;
  std::string instructions;
};

// Each pair runs after the one before it in the same memory: long files leave bytes behind that
// a shorter file must not see, step backs use the reread block, an empty file reads nothing.
std::vector<Pair> pairs() {
  std::string long_test;
  for (int i = 1; i <= 40000; ++i) long_test += "row " + std::to_string(i) + " value " + std::to_string(i * 3) + "\n";
  const std::string long_line(300000, 'x');
  return {
      {long_test, "F row 39999 \n#<W>120000 0\nP20000\n#<W>60003 0\nX\n"},
      {"short 1\n", "N\n#<W>1 0\nN\nX\n"},
      {"", "N\nX\n"},
      {long_line + " 5\nafter 7\n", "N\n?N\n#<W>7 0\nP\n?X\n"},
      {"a 1\nb 2\nc 3\n", "F c\nP2\n#<W>1 0\nR this one\nX\n"},
      {"a 1\n", "\x1A\n"},
  };
}

TEST(KeptMemory, RunsLentTheBuffersReportAsRunsThatAllocateThem) {
  testsupport::TempDir dir;
  RunMemory kept;
  const char* buffer = nullptr;
  int run_number = 0;
  for (const Pair& p : pairs()) {
    SCOPED_TRACE(run_number++);
    const Report own = run_pair(dir, p.test, p.instructions, nullptr);
    const Report lent = run_pair(dir, p.test, p.instructions, &kept);
    EXPECT_EQ(lent, own) << lent.out;
    // Every run that read a line hands the test file's buffer back; later runs reuse it.
    ASSERT_NE(kept.test_file.buffer, nullptr);
    if (buffer != nullptr) {
      EXPECT_EQ(kept.test_file.buffer.get(), buffer);
    }
    buffer = kept.test_file.buffer.get();
    EXPECT_NE(kept.instruction_file.buffer, nullptr);
  }
}

// Descriptors lent to run after run (the fuzz targets' way) give the report of runs that open
// the names, the memory kept or not, and stay open for the next run.
TEST(KeptMemory, RunsLentDescriptorsReportAsRunsThatOpenTheNames) {
  testsupport::TempDir dir;
  static_cast<void>(dir.write("t", ""));
  static_cast<void>(dir.write("i", ""));
  LentFiles lent;
  lent.test_file = ::open((dir / "t").c_str(), O_RDONLY | O_CLOEXEC);
  lent.instruction_file = ::open((dir / "i").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lent.test_file, 0);
  ASSERT_GE(lent.instruction_file, 0);
  RunMemory kept;
  int run_number = 0;
  for (const Pair& p : pairs()) {
    SCOPED_TRACE(run_number++);
    const Report own = run_pair(dir, p.test, p.instructions, nullptr);
    EXPECT_EQ(run_pair(dir, p.test, p.instructions, nullptr, &lent), own);
    EXPECT_EQ(run_pair(dir, p.test, p.instructions, &kept, &lent), own);
  }
  EXPECT_NE(::fcntl(lent.test_file, F_GETFD), -1);
  EXPECT_NE(::fcntl(lent.instruction_file, F_GETFD), -1);
  ::close(lent.test_file);
  ::close(lent.instruction_file);
}

TEST(KeptMemory, ABufferOfAnotherSizeIsNotLent) {
  textio::LineFileMemory memory;
  memory.capacity = 16;
  memory.buffer.reset(new char[16]);
  const char* const held = memory.buffer.get();
  textio::LineFile file;
  textio::lend_memory(file, memory);
  EXPECT_EQ(file.buffer, nullptr);
  EXPECT_EQ(memory.buffer.get(), held);
  file.buffer_size = 16;
  textio::lend_memory(file, memory);
  EXPECT_EQ(file.buffer.get(), held);
  EXPECT_EQ(file.capacity, 16U);
  EXPECT_EQ(memory.buffer, nullptr);
  textio::take_back_memory(file, memory);
  EXPECT_EQ(memory.buffer.get(), held);
  EXPECT_EQ(file.buffer, nullptr);
}

}  // namespace
}  // namespace engine
