// Faults around a run, end to end with real files: a FIFO as the test file, and files the user
// may not read or write. Each run ends in the specified way, in time, and leaves its files as
// they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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

// A program that is being run is validated like any file: it is opened for reading only.
TEST(Faults, ARunningProgramCanBeValidated) {
  const char* const sleep_program = "/bin/sleep";
  if (::access(sleep_program, X_OK) != 0) GTEST_SKIP() << "no " << sleep_program << " to run";
  testsupport::TempDir dir;
  std::string program = dir / "running";
  std::filesystem::copy_file(sleep_program, program);
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  char seconds[] = "60";
  char* argv[] = {program.data(), seconds, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  const std::string instr = dir.write("instr.txt", "X\n");
  testsupport::TempDir out_dir;
  const int out_fd = ::open((out_dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const int err_fd = ::open((out_dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const std::vector<std::string_view> args = {program, instr};
  const int status = run(args, textio::Out{out_fd, err_fd, false});
  ::close(out_fd);
  ::close(err_fd);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(testsupport::read_file(out_dir / "stdout"),
            banner(program, instr) + "Finished Testing   0 benchmarks -   0 passed, and   0 failed\n");
  EXPECT_EQ(testsupport::read_file(out_dir / "stderr"), "");
}

// The run needs no /proc: in a mount namespace of its own with an empty file system over /proc
// (as root: /proc absent), and again unreadable (as an ordinary user, for whom its mode 0700
// forbids it), a run reads its files and creates a missing one. Skipped where a namespace
// cannot be made.
TEST(Faults, RunsWithoutProc) {
  testsupport::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string test = dir.write("test.txt", kTestBytes);
  const std::string instr = dir.write("instr.txt", "N1 < W ? X\n");
  ASSERT_EQ(::chmod(test.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(instr.c_str(), 0644), 0);
  const std::string missing = dir / "missing.txt";
  testsupport::TempDir out_dir;
  const int out_fd = ::open((out_dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const int err_fd = ::open((out_dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  constexpr int kNoNamespace = 77;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", "/proc", "tmpfs", 0, "mode=0700") != 0) {
      ::_exit(kNoNamespace);
    }
    if (::access("/proc/self/fd", F_OK) == 0) ::_exit(1);
    const std::vector<std::string_view> args = {test, instr};
    const textio::Out out{out_fd, err_fd, false};
    if (run(args, out) != 0) ::_exit(2);
    const std::vector<std::string_view> creating = {missing, instr};
    if (run(creating, out) != 8) ::_exit(3);  // the new, empty test file has no line 1
    ::_exit(testsupport::run_unprivileged([&] { return run(args, out); }));
  }
  int wait_status = 0;
  ASSERT_EQ(::waitpid(pid, &wait_status, 0), pid);
  ::close(out_fd);
  ::close(err_fd);
  ASSERT_TRUE(WIFEXITED(wait_status));
  if (WEXITSTATUS(wait_status) == kNoNamespace) GTEST_SKIP() << "no mount namespace with /proc replaced";
  EXPECT_EQ(WEXITSTATUS(wait_status), 0);
  const std::string passed = banner(test, instr) + "alpha\nFinished Testing   0 benchmarks -   0 passed, and   0 failed\n";
  EXPECT_EQ(testsupport::read_file(out_dir / "stdout"),
            passed + banner(missing, instr) + " Error executing N1 - Next Line\n" + passed);
  EXPECT_EQ(testsupport::read_file(out_dir / "stderr"), "8\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(missing));
}

}  // namespace
}  // namespace engine
