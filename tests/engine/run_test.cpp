/*
 * Calls run() inside the test process with a test file and an instruction file written to a fresh
 * temporary folder, then checks the status it returns. Standard output and standard error go to
 * ordinary files through descriptors the caller opens, so their text can be compared once run()
 * has returned. Further checks look at what a run leaves behind: the bytes and modification times
 * of its inputs, and the process's open descriptors.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "support/banner.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

// One run in this process, with its two output streams captured in files.
struct Captured {
  // No test here expects -1, so a status that was never set cannot pass for a real one.
  int status = -1;
  std::string out;
  std::string err;
};

// The capture files are called stdout and stderr and share dir with the inputs, so an input must
// not use those names. O_TRUNC lets a test call this twice on one folder: the second result holds
// nothing of the first.
Captured run_in_process(const testsupport::TempDir& dir, std::vector<std::string> args) {
  const std::string out_name = (dir / "stdout");
  const std::string err_name = (dir / "stderr");
  textio::Out out;
  out.out_fd = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  out.err_fd = ::open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  out.stack_trace = false;
  // The views point into args, which is held by value and so outlives the call to run().
  std::vector<std::string_view> views(args.begin(), args.end());
  Captured c;
  c.status = run(views, out);
  ::close(out.out_fd);
  ::close(out.err_fd);
  c.out = testsupport::read_file(out_name);
  c.err = testsupport::read_file(err_name);
  return c;
}

using testsupport::banner;

const std::string kNoneReported = "Finished Testing   0 benchmarks -   0 passed, and   0 failed\n";

TEST(Run, WrongArgumentCountsPrintTheUsageLinesAndStopPlainly) {
  testsupport::TempDir dir;
  // Zero, one and three arguments lie on both sides of the required two.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"a"}, {"a", "b", "c"}}) {
    const Captured c = run_in_process(dir, args);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, "KXValid needs 2 arguments\nKXValid file-to-be-checked  instruction-file\n");
    EXPECT_EQ(c.err, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
}

TEST(Run, EndsNormallyAtX) {
  testsupport::TempDir dir;
  const std::string test = dir.write("t", "line\n");
  const std::string instr = dir.write("i", "X this is never read\n");
  const Captured c = run_in_process(dir, {test, instr});
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.out, banner(test, instr) + kNoneReported);
  EXPECT_EQ(c.err, "");
}

TEST(Run, ErrorLineThenStopCode8) {
  testsupport::TempDir dir;
  const std::string test = dir.write("t", "line\n");
  // The test file has one line, so moving two lines on runs past its end. The error line belongs
  // on standard output, the bare stop code on standard error.
  const std::string instr = dir.write("i", "N2\n");
  const Captured c = run_in_process(dir, {test, instr});
  EXPECT_EQ(c.status, 8);
  EXPECT_EQ(c.out, banner(test, instr) + " Error executing N2 - Next Line\n");
  EXPECT_EQ(c.err, "8\n");
}

TEST(Run, UnreadableTargetIsAnUnhandledFailure) {
  testsupport::TempDir dir;
  const std::string test = dir.write("t", "1\n");
  // The target between the first two slashes is empty, so the failure comes from reading a number,
  // not from comparing one.
  const std::string instr = dir.write("i", "N1 < W >//0.5/ X\n");
  const Captured c = run_in_process(dir, {test, instr});
  EXPECT_EQ(c.status, 24);
  EXPECT_EQ(c.out, banner(test, instr));
  // rfind with position 0 matches only at the start of the text, so this is a prefix test that
  // leaves the wording after it open.
  EXPECT_EQ(c.err.rfind("kxvalid: severe (24): ", 0), 0u) << c.err;
  EXPECT_NE(c.err.find(", unit -5, file (in-memory read)\n"), std::string::npos) << c.err;
}

TEST(Run, OpenFailurePrintsNoBanner) {
  testsupport::TempDir dir;
  const std::string instr = dir.write("i", "X\n");
  // The parent folder is absent as well, so the open would fail even if it were allowed to create
  // the file.
  const std::string missing = dir / "no-such-dir/t";
  Captured c = run_in_process(dir, {missing, instr});
  EXPECT_EQ(c.status, 29);
  EXPECT_EQ(c.out, "");
  EXPECT_EQ(c.err.rfind("kxvalid: No such file or directory\nkxvalid: severe (29): ", 0), 0u) << c.err;
  EXPECT_NE(c.err.find(", unit 11, file " + missing + "\n"), std::string::npos) << c.err;

  // The instruction file fails after the test file opened: still no banner, unit 12.
  const std::string test = dir.write("t", "1\n");
  // A folder stands in for the instruction file: the path exists but cannot serve as one, hence 30
  // rather than the 29 of a missing path.
  c = run_in_process(dir, {test, dir.path()});
  EXPECT_EQ(c.status, 30);
  EXPECT_EQ(c.out, "");
  EXPECT_NE(c.err.find(", unit 12, file " + dir.path() + "\n"), std::string::npos) << c.err;
}

TEST(Run, APathIsCutAfterIts260thCharacter) {
  testsupport::TempDir dir;
  const std::filesystem::path folder = dir / std::string(100, 'a');
  std::filesystem::create_directory(folder);
  const std::string prefix = folder.string() + "/";
  ASSERT_LT(prefix.size(), 200u);
  // Fills the path up to exactly 260 characters: a prefix of 150 gets 110 times 'c'. The long
  // folder name keeps this last part short enough for a legal file name, even with the 20 extra
  // characters passed to run().
  const std::string kept = prefix + std::string(260 - prefix.size(), 'c');
  std::ofstream(kept) << "the cut name\n";
  const std::string instr = dir.write("i", "N1 < W ? X\n");
  const Captured c = run_in_process(dir, {kept + "-and-more-beyond-260", instr});
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.out, banner(kept, instr) + "the\n" + kNoneReported);
  EXPECT_FALSE(std::filesystem::exists(kept + "-and-more-beyond-260"));
}

TEST(Run, LeavesBothFilesAsTheyWere) {
  testsupport::TempDir dir;
  const std::string test_bytes = "Benchmark alpha\r\nTime = 12.47 s\n\x1a\nafter the end\n";
  const std::string instr_bytes = "N1 F/Time =/ B < W >/12.5/0.5/ P0 < W =/Time/\nR/alpha/\nX\n";
  const std::string test = dir.write("t", test_bytes);
  const std::string instr = dir.write("i", instr_bytes);
  // Both files are dated far back because only whole seconds are compared below; a write in the
  // same second as the setup would otherwise go unnoticed.
  const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, test.c_str(), long_ago, 0), 0);
  ASSERT_EQ(::utimensat(AT_FDCWD, instr.c_str(), long_ago, 0), 0);

  const Captured c = run_in_process(dir, {test, instr});
  EXPECT_EQ(c.status, 0);
  // The two tests are 12.47 against 12.5, off by 0.03 with 0.5 allowed, and the word Time.
  EXPECT_NE(c.out.find("alpha PASSED    2 tests - no failures"), std::string::npos) << c.out;
  for (const auto& [name, bytes] : {std::pair{test, test_bytes}, std::pair{instr, instr_bytes}}) {
    EXPECT_EQ(testsupport::read_file(name), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  }
}

TEST(Run, RefusedOutputEndsWithCondition38) {
  testsupport::TempDir dir;
  const std::string test = dir.write("t", "1\n");
  const std::string instr = dir.write("i", "X\n");
  const std::string err_name = (dir / "stderr");
  textio::Out out;
  // Linux opens /dev/full normally but refuses each write with "No space left on device", so the
  // run fails at its output and not before.
  out.out_fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(out.out_fd, 0);
  out.err_fd = ::open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  out.stack_trace = false;
  const std::vector<std::string_view> args = {test, instr};
  EXPECT_EQ(run(args, out), 38);
  ::close(out.out_fd);
  ::close(out.err_fd);
  const std::string err = testsupport::read_file(err_name);
  EXPECT_EQ(err.rfind("kxvalid: No space left on device\nkxvalid: severe (38): ", 0), 0u) << err;
}

TEST(Run, ManyRunsInOneProcessLeakNoDescriptor) {
  testsupport::TempDir dir;
  const std::string test = dir.write("t", "1\n2\n");
  const std::string instr = dir.write("i", "N2 P1 < W >/1/0/ R/b/ X\n");
  // POSIX open returns the lowest free descriptor. If this probe gets 5 and a run leaves 5 open,
  // the probe after the loop gets a higher number.
  const int before = ::open("/dev/null", O_RDONLY);
  ::close(before);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(run_in_process(dir, {test, instr}).status, 0);
  const int after = ::open("/dev/null", O_RDONLY);
  ::close(after);
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace engine
