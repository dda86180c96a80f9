// The temporary file that -o writes beside its target: never left behind, whether the draft
// fails or a signal ends the program while it runs. The program runs as a child process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

// The entries of the folder whose names hold ".draft-": temporary files left behind.
std::vector<std::string> temporaries(const testsupport::TempDir& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.find(".draft-") != std::string::npos) found.push_back(name);
  }
  return found;
}

TEST(DraftTemporaryOutput, AFailingDraftLeavesNoTemporaryFile) {
  testsupport::TempDir dir;
  dir.write("a.out", "alpha 1\n");
  dir.write("b.out", "beta gamma 2\n");
  dir.write("nul.out", std::string("Time = 1.5\nab\0cd\n", 15));
  const std::vector<std::vector<std::string>> failing = {
      {"-o", "x.ins", "a.out", "b.out"},         // no shared line
      {"-o", "x.ins", "--lines", "(", "a.out"},  // not a regular expression
      {"-o", "x.ins", "missing.out"},            // a reference that cannot be opened
      {"-o", "x.ins", "nul.out"},                // a reference that is not text
      {"-o", "x.ins", "a.out", "."},             // a directory as the second reference
  };
  for (const auto& args : failing) {
    SCOPED_TRACE(args.back());
    testsupport::ChildSetup setup;
    setup.args = args;
    setup.cwd = dir.path();
    const testsupport::ChildEnd end = testsupport::run_child(KXVALID_DRAFT_BINARY, setup);
    EXPECT_EQ(end.status, 2) << end.err;
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(dir / "x.ins"));
  }
}

// The drafter reads its reference from a FIFO this test holds open: it has made its temporary
// file (the output is opened first) and waits for more of the reference when the signal comes.
TEST(DraftTemporaryOutput, ASignalWhileRunningRemovesItAndEndsTheProgramAsTheSignalDoes) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    testsupport::TempDir dir;
    const std::string fifo = dir / "ref.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string program = KXVALID_DRAFT_BINARY;
    std::string out = dir / "x.ins";
    std::vector<char*> argv = {program.data(), const_cast<char*>("-o"), out.data(), const_cast<char*>(fifo.c_str()),
                               nullptr};
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The signals' default actions, whatever this test inherited; a hang guard.
      for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
      ::alarm(60);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // Opening the FIFO for writing waits until the drafter opens it for reading.
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    const std::string part = "Time = 1.5\n";
    ASSERT_EQ(::write(writer, part.data(), part.size()), static_cast<ssize_t>(part.size()));
    EXPECT_EQ(temporaries(dir).size(), 1u) << "the temporary file exists while the reference is read";
    ASSERT_EQ(::kill(pid, signal_number), 0);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
