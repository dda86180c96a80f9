// The explainer on files that are not plain and still: a named pipe (read once, by the run, never
// waited on), a test file truncated while the run reads it, and relative names from a folder whose
// path is too long to be used whole.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "explain/watch.h"
#include "support/child_run.h"
#include "support/deep_folder.h"
#include "support/temp_dir.h"

namespace explain {
namespace {

using testsupport::TempDir;
using testsupport::write_file;

// Opening a named pipe waits for a writer, and its data can be read once: the explainer must
// leave it to the run. A writer that writes once and goes: the run reads its lines and ends.
TEST(ExplainFiles, ANamedPipeIsReadOnceByTheRunAndNeverWaitedOn) {
  TempDir dir;
  const std::string fifo = dir / "out.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  write_file(dir / "a.ins", "N1 < W =/x/ R/pipe/ X\n");
  std::thread writer([&fifo] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    static_cast<void>(::write(fd, "x\n", 2));
    ::close(fd);
  });
  testsupport::ChildSetup setup;
  setup.args = {fifo, "a.ins"};
  setup.cwd = dir.path();
  setup.time_limit_seconds = 20;
  const testsupport::ChildEnd end = testsupport::run_child(KXVALID_EXPLAIN_BINARY, setup);
  if (end.timed_out()) {
    // Free the writer so that the test ends.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  writer.join();
  ASSERT_FALSE(end.timed_out()) << "the explainer waited on the named pipe";
  EXPECT_EQ(end.status, 0) << end.out << end.err;
  EXPECT_NE(end.out.find("1 benchmark passed"), std::string::npos) << end.out;
}

// A file truncated under the run: P has to read lines before the read buffer again and cannot.
// The finding says so, and does not take the file for a pipe. The truncation happens at a
// command of the run, so the test does not depend on timing.
TEST(ExplainFiles, AStepBackIntoATruncatedFileSaysTheFileChanged) {
  TempDir dir;
  const std::string test = dir / "t.txt";
  std::string text;
  for (int i = 1; i <= 8000; ++i) text += "line " + std::to_string(i) + std::string(60, '.') + "\n";
  write_file(test, text);
  write_file(dir / "i.ins", "N7000 P5000 X\n");

  Watch watch;
  std::vector<Finding> findings;
  watch.emit = [&findings](const Finding& f) { findings.push_back(f); };
  watch.setup.test_path = test;
  watch.setup.instruction_path = dir / "i.ins";
  start_watch(watch);
  engine::Observer observer;
  observer.command_done = [&](const engine::CommandEvent& e) {
    if (e.site.letter == 'N') {
      ASSERT_EQ(::truncate(test.c_str(), 0), 0);
    }
    on_command(watch, e);
  };
  observer.run_ended = [&](const engine::EndEvent& e) { on_end(watch, e); };
  textio::Out out;
  out.out_fd = out.err_fd = ::open("/dev/null", O_WRONLY);
  engine::RunOptions options;
  options.observer = &observer;
  options.never_create_missing_files = true;
  const std::string instructions = dir / "i.ins";
  const std::array<std::string_view, 2> args{test, instructions};
  EXPECT_EQ(engine::run(args, out, options), 8);
  ::close(out.out_fd);

  ASSERT_FALSE(findings.empty());
  const std::string& message = findings.back().message;
  EXPECT_NE(message.find("P5000 could not go back"), std::string::npos) << message;
  EXPECT_EQ(message.find("pipe"), std::string::npos) << message;
  std::string notes;
  for (const std::string& n : findings.back().notes) notes += n;
  EXPECT_NE(notes.find("truncated"), std::string::npos) << notes;
}

// The current folder's path is longer than 4096 bytes: relative names are probed as the run
// opens them, from the current folder, so the files are read and the run explained; a missing
// file is still named as missing.
TEST(ExplainFiles, RelativeNamesWorkFromAFolderWhosePathIsLongerThan4096) {
  testsupport::DeepFolder deep;
  testsupport::ScopedCwd back(".");
  deep.enter();
  write_file("run.out", "Time = 1.5 in 7 steps\n");
  write_file("pass.ins", "N1 F/=/ + < W >/1.5/0.01/ R/time/ X\n");
  // The findings that read the test file again find what they look for there too: the numbers
  // no check reads, the page's lines, the line a missed text stands on nearly, the F that the
  // next one makes needless.
  write_file("case.ins", "F/time =/ X\n");
  write_file("lint.out", " Result verification successful\n Iterations = 6\n");
  write_file("lint.ins", "F/verification successful/\nF/Iterations =/ B < W >/6/0/ R/a/ X\n");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::string out_has;
  } cases[] = {
      {{"run.out", "pass.ins"}, 0, "", "1 benchmark passed"},
      {{"--also", "run.out", "run.out", "pass.ins"}, 0, "", "1 benchmark passed"},
      {{"none.out", "pass.ins"}, 2, "none.out: error: cannot read the file: No such file or directory\n", ""},
      {{"--unchecked", "run.out", "pass.ins"}, 0, "", "unchecked: line 1, column 15: '7'"},
      {{"--html=page.html", "run.out", "pass.ins"}, 0, "", "1 benchmark passed"},
      {{"run.out", "case.ins"}, 2, "", "run.out:1: Time = 1.5"},
      {{"lint.out", "lint.ins"}, 0, "", "which finds its text at the same place without it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    testsupport::ChildSetup setup;
    setup.args = c.args;
    setup.cwd.assign(1, '.');  // stays where the test stands
    const testsupport::ChildEnd end = testsupport::run_child(KXVALID_EXPLAIN_BINARY, setup);
    EXPECT_EQ(end.status, c.status) << end.err;
    EXPECT_EQ(end.err, c.err);
    EXPECT_NE(end.out.find(c.out_has), std::string::npos) << end.out;
  }
  const std::string page = testsupport::read_file("page.html");
  EXPECT_NE(page.find("<span class=u>7</span> steps"), std::string::npos) << page;
  EXPECT_EQ(page.find("could not be read"), std::string::npos);
}

}  // namespace
}  // namespace explain
