// A test file of 2^31 + 2 lines, more than a 32-bit count holds, walked to its end in this
// process (so that the sanitizer build checks every count on the way). The file is a FIFO fed
// by a thread: 2^31 line feeds and two short lines, 2 GiB that never touch a disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "support/banner.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

constexpr int64_t kEmptyLines = int64_t{1} << 31;

// Writes the empty lines and then `tail` into the FIFO; stops early when the reader is gone.
void feed(const std::string& fifo, std::string_view tail) {
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
#ifdef F_SETPIPE_SZ
  ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);  // fewer rounds through the pipe; the default works too
#endif
  const std::string chunk(std::size_t{1} << 20, '\n');
  bool reader_there = true;
  for (int64_t left = kEmptyLines; left > 0 && reader_there;) {
    const auto size = static_cast<std::size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size())));
    const ssize_t n = ::write(fd, chunk.data(), size);
    if (n <= 0) reader_there = false;
    left -= n;
  }
  if (reader_there) reader_there = ::write(fd, tail.data(), tail.size()) == static_cast<ssize_t>(tail.size());
  ::close(fd);
}

TEST(HugeLineCount, AFileOfTwoToThe31PlusTwoLinesIsWalkedToItsEnd) {
  std::signal(SIGPIPE, SIG_IGN);  // a run that ends early must not take the feeder down with it
  testsupport::TempDir dir;
  const std::string fifo = dir / "lines";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Line 2147483647 and line 2^31 are empty, line 2^31 + 1 is "next 1", the last "last 2".
  const std::string instr =
      dir.write("instr.txt", "N2147483647 N1 < W ? N1 < W ? F/last/ B < W ? N1\n");
  const std::string out_name = dir / "stdout";
  const std::string err_name = dir / "stderr";

  std::vector<int64_t> lines_after;
  int64_t end_line = -1;
  EndKind end_kind = EndKind::kFinished;
  Observer observer;
  observer.command_done = [&](const CommandEvent& e) { lines_after.push_back(e.cursor.line_number); };
  observer.run_ended = [&](const EndEvent& e) {
    end_line = e.cursor.line_number;
    end_kind = e.kind;
  };
  RunOptions options;
  options.observer = &observer;

  std::thread feeder(feed, fifo, "next 1\nlast 2\n");
  textio::Out out{::open(out_name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600),
                  ::open(err_name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600), false};
  const std::vector<std::string_view> args = {fifo, instr};
  const int status = run(args, out, options);
  ::close(out.out_fd);
  ::close(out.err_fd);
  feeder.join();

  EXPECT_EQ(status, 8);
  EXPECT_EQ(testsupport::read_file(out_name),
            testsupport::banner(fifo, instr) + "\nnext\n2\n Error executing N1 - Next Line\n");
  EXPECT_EQ(testsupport::read_file(err_name), "8\n");
  const int64_t max32 = 2147483647;
  EXPECT_EQ(lines_after, (std::vector<int64_t>{max32, max32 + 1, max32 + 1, max32 + 1, max32 + 1, max32 + 2,
                                               max32 + 2, max32 + 2, max32 + 2, max32 + 3, max32 + 3,
                                               max32 + 3, max32 + 3, max32 + 3}));
  EXPECT_EQ(end_kind, EndKind::kErrorStop);
  EXPECT_EQ(end_line, max32 + 3);  // 2^31 + 2: the last line
}

}  // namespace
}  // namespace engine
