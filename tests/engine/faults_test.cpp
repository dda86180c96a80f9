// Faults around a run, end to end with real files: a FIFO as the test file, and files the user
// may not read or write. Each run ends in the specified way, in time, and leaves its files as
// they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "support/banner.h"
#include "support/child_run.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace engine {
namespace {

using testsupport::banner;
using testsupport::ChildEnd;
using testsupport::ChildSetup;

const std::string kTestBytes = "alpha 12.5\r\nsecond line\n";

TEST(Faults, FifoAsTestFileWithPEndsWithPrevLine) {
  testsupport::TempDir dir;
  const std::string fifo = (dir / "fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  dir.write("instr.txt", "N2 P1\nX\n");

  // The writer waits for the run to open the FIFO, writes three lines and closes its end.
  std::thread writer([&] {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int fd = -1;
    while (fd < 0 && std::chrono::steady_clock::now() < give_up) {
      fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // ENXIO until a reader opens it
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd < 0) return;
    const std::string_view lines = "one\ntwo\nthree\n";
    EXPECT_EQ(::write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    ::close(fd);
  });
  ChildSetup setup;
  setup.args = {"fifo", "instr.txt"};
  setup.cwd = dir.path();
  const ChildEnd end = testsupport::run_child(KXVALID_BINARY, setup);
  writer.join();
  EXPECT_FALSE(end.timed_out());
  EXPECT_EQ(end.status, 8);
  EXPECT_EQ(end.out, banner("fifo", "instr.txt") + " Error executing P1 - Prev Line\n");
  EXPECT_EQ(end.err, "8\n");
}

// The run in a child that permissions bind.
int run_as_ordinary_user(const std::vector<std::string>& args, int out_fd, int err_fd) {
  return testsupport::run_unprivileged([&] {
    const std::vector<std::string_view> views(args.begin(), args.end());
    return run(views, textio::Out{out_fd, err_fd, false});
  });
}

TEST(Faults, PermissionsDecideBetweenCondition9AndAReadOnlyRun) {
  struct Row {
    mode_t test_mode;
    int status;
  };
  // No permission at all, write only: condition 9. Read only: the file is read as usual.
  for (const Row& row : {Row{0000, 9}, Row{0200, 9}, Row{0444, 0}}) {
    SCOPED_TRACE(row.test_mode);
    testsupport::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string test = dir.write("test.txt", kTestBytes);
    const std::string instr = dir.write("instr.txt", "N1 < W ? X\n");
    ASSERT_EQ(::chmod(test.c_str(), row.test_mode), 0);
    const std::string out_name = dir.write("stdout", "");
    const std::string err_name = dir.write("stderr", "");
    const int out_fd = ::open(out_name.c_str(), O_WRONLY | O_CLOEXEC);
    const int err_fd = ::open(err_name.c_str(), O_WRONLY | O_CLOEXEC);
    const int status = run_as_ordinary_user({test, instr}, out_fd, err_fd);
    ::close(out_fd);
    ::close(err_fd);
    ASSERT_TRUE(status != -1 && status != testsupport::kCannotGiveUpRoot) << "could not run as an ordinary user";
    EXPECT_EQ(status, row.status);
    const std::string out = testsupport::read_file(out_name);
    const std::string err = testsupport::read_file(err_name);
    if (row.status == 9) {
      EXPECT_EQ(out, "");
      EXPECT_EQ(err, "kxvalid: Permission denied\nkxvalid: severe (9): access to the file denied, unit 11, file " +
                         test + "\n");
    } else {
      EXPECT_EQ(out, banner(test, instr) + "alpha\nFinished Testing   0 benchmarks -   0 passed, and   0 failed\n");
      EXPECT_EQ(err, "");
    }
    ASSERT_EQ(::chmod(test.c_str(), 0600), 0);
    EXPECT_EQ(testsupport::read_file(test), kTestBytes);
  }
}

}  // namespace
}  // namespace engine
