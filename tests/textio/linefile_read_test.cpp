// Line files: reading lines into the 1024-column field and stepping back.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "linefile_helpers.h"
#include "support/sanitizer.h"
#include "textio/linefile.h"

namespace textio {
namespace {

using namespace std::string_literals;
using testing::mtime_ns;
using testing::open_error;
using testing::read_all;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

const std::string kEnd = "<status -1>";

// ---------------------------------------------------------------------------------------------
// What one line is, and how it goes into the field.

struct ReadCase {
  std::string label;
  std::string content;
  std::vector<std::string> fields;  // the fields read, in order, before the read that gives -1
};

// A case is named by its label, so that test names carry no raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

// Read buffers that put line ends, carriage returns and lines of byte 26 across refills, make
// lines longer than the buffer both shorter and longer than a field, and the normal size.
const std::vector<std::size_t> kReadBufferSizes = {kMinReadBufferSize, 4, 5, 16, 1024, 1025, 1026, 4096,
                                                   kReadBufferSize};

// What each read asks for when a line does not end in the buffer: less than a line, what a
// line read asks for, and the whole buffer (passing and searching).
const std::vector<std::size_t> kReadSizes = {7, kLineReadSize, kReadBufferSize};

class LineFileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LineFileRead, ReadsTheLinesThenEndOfFileAndLeavesTheFileUnchanged) {
  const ReadCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / "lines.txt";
  write_file(path, c.content);
  struct timespec old_times[2] = {{0, 0}, {3000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old_times, 0), 0);
  const long long before = mtime_ns(path);
  for (const std::size_t buffer_size : kReadBufferSizes) {
    for (const std::size_t read_size : kReadSizes) {
      SCOPED_TRACE("read buffer of " + std::to_string(buffer_size) + " bytes, reads of " +
                   std::to_string(read_size));
      LineFile f;
      f.buffer_size = buffer_size;
      ASSERT_EQ(open_error(f, path), "");
      LineField field;
      for (std::size_t i = 0; i < c.fields.size(); ++i) {
        ASSERT_EQ(read_line(f, field, read_size), LineStatus::kOk) << "line " << i + 1;
        EXPECT_EQ(field.bytes, c.fields[i]) << "line " << i + 1;
        EXPECT_EQ(field.view().length(), 1024);
        EXPECT_EQ(f.next_line, static_cast<int64_t>(i + 2));
      }
      const std::string last = field.bytes;
      EXPECT_EQ(read_line(f, field, read_size), LineStatus::kEndOfFile);
      EXPECT_EQ(field.bytes, last) << "a failed read stores nothing";
      EXPECT_EQ(read_line(f, field, read_size), LineStatus::kEndOfFile);
      EXPECT_EQ(f.next_line, static_cast<int64_t>(c.fields.size() + 1));
    }
  }
  EXPECT_EQ(read_file(path), c.content);
  EXPECT_EQ(mtime_ns(path), before);
}

std::string x(std::size_t n, char c = 'x') { return std::string(n, c); }

INSTANTIATE_TEST_SUITE_P(
    Lines, LineFileRead,
    ::testing::Values(
        ReadCase{"EmptyFile", "", {}},
        ReadCase{"LineFeeds", "a\nbb\nccc\n", {"a", "bb", "ccc"}},
        ReadCase{"CarriageReturnLineFeeds", "a\r\nbb\r\n\r\nccc\r\n", {"a", "bb", "", "ccc"}},
        ReadCase{"MixedLineEnds", "a\r\nb\nc\r\n", {"a", "b", "c"}},
        ReadCase{"CarriageReturnInside", "a\rb\n\rc\n", {"a\rb", "\rc"}},
        ReadCase{"TwoCarriageReturnsBeforeLineFeed", "a\r\r\n", {"a\r"}},
        ReadCase{"OnlyLineFeed", "\n", {""}},
        ReadCase{"EmptyLines", "\n\nx\n\n", {"", "", "x", ""}},
        ReadCase{"TabKept", "a\tb\n\t\n", {"a\tb", "\t"}},
        ReadCase{"BlanksKept", "  a  \n", {"  a  "}},
        ReadCase{"NulAndHighBytesKept", "a\0b\n\xff\x80\n"s, {"a\0b"s, "\xff\x80"}},
        ReadCase{"NoFinalLineFeed", "a\nlast", {"a", "last"}},
        ReadCase{"OnlyUnterminatedLine", "solo", {"solo"}},
        ReadCase{"UnterminatedLineEndingInCarriageReturn", "a\nb\r", {"a", "b"}},
        ReadCase{"EndsWithLineFeed", "a\nb\n", {"a", "b"}},
        ReadCase{"ControlZLineIsEndOfFile", "a\n\x1a\nb\n", {"a"}},
        ReadCase{"ControlZLineWithCarriageReturn", "a\r\n\x1a\r\nb\r\n", {"a"}},
        ReadCase{"ControlZUnterminatedLast", "a\n\x1a", {"a"}},
        ReadCase{"ControlZFirst", "\x1a\na\n", {}},
        ReadCase{"ControlZWithOtherBytesIsALine", "\x1a\x1a\nx\x1a\n\x1a \n", {"\x1a\x1a", "x\x1a", "\x1a "}},
        ReadCase{"Line2000ThenAnother", x(2000) + "\nnext\n", {x(1024), "next"}},
        ReadCase{"Line1024", x(1024) + "\n" + x(1023, 'y') + "\n", {x(1024), x(1023, 'y')}},
        ReadCase{"Line1025WithCarriageReturn", x(1025) + "\r\nz\n", {x(1024), "z"}},
        ReadCase{"Line1024WithCarriageReturn", x(1024) + "\r\nz\n", {x(1024), "z"}},
        ReadCase{"LongerThanTheBuffer", "a\n" + x(200000) + "b\nc\n", {"a", x(1024), "c"}},
        ReadCase{"LongUnterminatedLast", "a\n" + x(150000), {"a", x(1024)}},
        ReadCase{"Line1025EndingInCarriageReturn", x(1024) + "\r\r\nz\n", {x(1024), "z"}},
        ReadCase{"Line1023WithCarriageReturnsInside", x(1021) + "\r\r\r\n", {x(1021) + "\r\r"}},
        ReadCase{"LongLineWithLineFeedFirstInTheNextBlock", x(4096) + "\n" + x(4095) + "\r\nend",
                 {x(1024), x(1024), "end"}},
        ReadCase{"LongLinesOfByte26", x(3000, '\x1a') + "\n\x1a\x1a\x1a\n\x1a\r\n", {x(1024, '\x1a'), "\x1a\x1a\x1a"}}),
    [](const ::testing::TestParamInfo<ReadCase>& test) { return test.param.label; });

TEST(LineFileRead, ManyLinesAcrossBufferBoundaries) {
  TempDir dir;
  const std::string path = dir / "many.txt";
  std::string content;
  std::vector<std::string> expected;
  for (int i = 0; i < 100000; ++i) {
    std::string line = std::to_string(i) + x(static_cast<std::size_t>(i % 37), ':');
    content += line + (i % 5 == 0 ? "\r\n" : "\n");
    expected.push_back(line);
  }
  write_file(path, content);
  LineFile f;
  ASSERT_EQ(open_error(f, path), "");
  expected.push_back(kEnd);
  EXPECT_EQ(read_all(f), expected);
  EXPECT_EQ(f.capacity, kReadBufferSize) << "the buffer never grows";
}

// ---------------------------------------------------------------------------------------------
// Step backs, written as scripts: "R=text" reads the line text, "R!n" reads with status n,
// "B" steps back with status 0, "B!n" steps back with status n.

struct StepCase {
  std::string label;
  std::string content;
  std::vector<std::string> script;
  int64_t next_line;  // the next-line number at the end
};

void run_script(LineFile& f, const std::vector<std::string>& script) {
  LineField field;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const std::string& op = script[i];
    SCOPED_TRACE("step " + std::to_string(i + 1) + " " + op.substr(0, 20));
    if (op[0] == 'R') {
      const std::string before = field.bytes;
      const LineStatus status = read_line(f, field);
      if (op[1] == '=') {
        ASSERT_EQ(status, LineStatus::kOk);
        ASSERT_EQ(field.bytes, op.substr(2));
      } else {
        ASSERT_EQ(static_cast<int32_t>(status), std::stoi(op.substr(2)));
        ASSERT_EQ(field.bytes, before);
      }
    } else {
      ASSERT_EQ(static_cast<int32_t>(step_back(f)), op.size() > 1 ? std::stoi(op.substr(2)) : 0);
    }
  }
}

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.label; }

class LineFileStepBack : public ::testing::TestWithParam<StepCase> {};

TEST_P(LineFileStepBack, FollowsTheScript) {
  const StepCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / "steps.txt";
  write_file(path, c.content);
  for (const std::size_t buffer_size : kReadBufferSizes) {
    SCOPED_TRACE("read buffer of " + std::to_string(buffer_size) + " bytes");
    LineFile f;
    f.buffer_size = buffer_size;
    ASSERT_EQ(open_error(f, path), "");
    run_script(f, c.script);
    EXPECT_EQ(f.next_line, c.next_line);
  }
  EXPECT_EQ(read_file(path), c.content);
}

const std::string kFive = "1\n2\n3\n4\n5\n";

INSTANTIATE_TEST_SUITE_P(
    Scripts, LineFileStepBack,
    ::testing::Values(
        StepCase{"BeforeAnyRead", kFive, {"B", "B", "R=1", "R=2"}, 3},
        StepCase{"AfterOneLine", kFive, {"R=1", "B", "R=1", "R=2"}, 3},
        StepCase{"FiveLinesThenTwoBack", kFive, {"R=1", "R=2", "R=3", "R=4", "R=5", "B", "B", "R=4", "R=5"}, 6},
        StepCase{"BackToTheStart", kFive, {"R=1", "R=2", "R=3", "B", "B", "B", "B", "R=1"}, 2},
        StepCase{"AfterEndOfFile", "1\n2\n", {"R=1", "R=2", "R!-1", "B", "R!-1", "B", "B", "R=2", "R!-1"}, 3},
        StepCase{"AfterEndOfFileTwiceBack", "1\n2\n3\n", {"R=1", "R=2", "R=3", "R!-1", "B", "B", "B", "R=2"}, 3},
        StepCase{"EmptyFile", "", {"R!-1", "B", "B", "R!-1", "B", "R!-1"}, 1},
        StepCase{"AfterControlZ", "1\n2\n\x1a\n3\n", {"R=1", "R=2", "R!-1", "B", "R!-1", "B", "B", "R=2", "R!-1"}, 3},
        StepCase{"ControlZWithCarriageReturn", "a\r\n\x1a\r\n", {"R=a", "R!-1", "B", "B", "R=a", "R!-1"}, 2},
        StepCase{"UnterminatedLast", "1\n2\nlast", {"R=1", "R=2", "R=last", "B", "R=last", "B", "B", "R=2"}, 3},
        StepCase{"UnterminatedOneByteLast", "1\n2\nz", {"R=1", "R=2", "R=z", "B", "B", "R=2", "R=z", "R!-1"}, 4},
        StepCase{"CarriageReturnLineFeeds", "a\r\nb\r\nc\r\n", {"R=a", "R=b", "R=c", "B", "B", "R=b", "R=c"}, 4},
        StepCase{"EmptyLines", "\n\n\nx\n", {"R=", "R=", "R=", "R=x", "B", "B", "B", "R=", "R=", "R=x"}, 5},
        StepCase{"LongLine", "s\n" + x(2000) + "\nt\n", {"R=s", "R=" + x(1024), "R=t", "B", "B", "R=" + x(1024), "R=t"}, 4},
        StepCase{"ReadAgainAfterStepBack", kFive, {"R=1", "R=2", "B", "R=2", "B", "R=2", "B", "B", "R=1"}, 2},
        StepCase{"ThreeBackFromFive", kFive, {"R=1", "R=2", "R=3", "R=4", "R=5", "B", "B", "B", "R=3", "R=4"}, 5},
        StepCase{"OverLinesLongerThanTheBuffer", "a\n" + x(5000) + "\r\n" + x(3000, 'y') + "\nb\n" + x(2000, 'z'),
                 {"R=a", "R=" + x(1024), "R=" + x(1024, 'y'), "R=b", "R=" + x(1024, 'z'), "R!-1", "B", "B", "B",
                  "B", "R=" + x(1024, 'y'), "B", "B", "B", "R=a", "R=" + x(1024)},
                 3}),
    [](const ::testing::TestParamInfo<StepCase>& test) { return test.param.label; });

TEST(LineFileStepBack, BeyondTheBufferOverManyLines) {
  TempDir dir;
  const std::string path = dir / "many.txt";
  const int kLines = 200000;
  std::string content;
  for (int i = 1; i <= kLines; ++i) content += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  write_file(path, content);
  LineFile f;
  ASSERT_EQ(open_error(f, path), "");
  LineField field;
  for (int i = 1; i <= kLines; ++i) ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  // Back over every line but the first, then read the rest again.
  for (int i = kLines; i >= 2; --i) {
    ASSERT_EQ(step_back(f), LineStatus::kOk) << i;
    ASSERT_EQ(f.next_line, static_cast<int64_t>(i));
  }
  ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  EXPECT_EQ(field.bytes, "line 2");
  ASSERT_EQ(step_back(f), LineStatus::kOk);
  ASSERT_EQ(step_back(f), LineStatus::kOk);
  ASSERT_EQ(step_back(f), LineStatus::kOk);
  for (int i = 1; i <= kLines; ++i) {
    ASSERT_EQ(read_line(f, field), LineStatus::kOk);
    ASSERT_EQ(field.bytes, "line " + std::to_string(i));
  }
  EXPECT_EQ(read_line(f, field), LineStatus::kEndOfFile);
}

TEST(LineFileStepBack, OverLinesLongerThanTheRereadBlock) {
  TempDir dir;
  const std::string path = dir / "long.txt";
  // A few-MiB line, then more bytes than the buffer holds, so that its start has left the
  // buffer before the step backs reach it.
  const std::string huge = "HUGE" + x(3 << 20, 'h');
  std::string content = "first\n" + huge + "\r\n";
  std::vector<std::string> after;
  for (int i = 0; i < 60; ++i) {
    after.push_back("L" + std::to_string(i) + x(150000 + static_cast<std::size_t>(i), static_cast<char>('a' + i % 26)));
    content += after.back() + "\n";
  }
  content += "last\n";
  write_file(path, content);
  LineFile f;
  ASSERT_EQ(open_error(f, path), "");
  LineField field;
  ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  EXPECT_EQ(field.bytes, huge.substr(0, 1024));
  for (const auto& line : after) {
    ASSERT_EQ(read_line(f, field), LineStatus::kOk);
    ASSERT_EQ(field.bytes, line.substr(0, 1024));
  }
  ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  EXPECT_EQ(field.bytes, "last");
  // Back over "last", every long line and the huge one: each start lies beyond one block.
  for (std::size_t i = 0; i < after.size() + 2; ++i) ASSERT_EQ(step_back(f), LineStatus::kOk) << i;
  EXPECT_EQ(f.next_line, 2);
  ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  EXPECT_EQ(field.bytes, huge.substr(0, 1024));
  ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  EXPECT_EQ(field.bytes, after[0].substr(0, 1024));
  // Back over one long line at a time, alternating with reads.
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(step_back(f), LineStatus::kOk);
    ASSERT_EQ(step_back(f), LineStatus::kOk);
    ASSERT_EQ(read_line(f, field), LineStatus::kOk);
    ASSERT_EQ(field.bytes, huge.substr(0, 1024));
    ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  }
  EXPECT_EQ(f.next_line, 4);
  EXPECT_EQ(f.capacity, kReadBufferSize) << "a long line leaves the buffer as it was";
}

// Random reads and step backs against a model of the file's lines: bursts of reads and bursts of
// step backs, equally likely and equally long, so that the position wanders over the whole file.
void check_against_model(const std::vector<std::string>& fields, LineFile& f, unsigned seed, int bursts,
                         int max_burst, std::size_t read_size = kLineReadSize) {
  std::mt19937 rng(seed);
  std::size_t next = 0;  // index of the line the next read returns
  bool at_eof = false;
  LineField field;
  for (int burst = 0; burst < bursts; ++burst) {
    const bool reading = rng() % 2 == 0;
    const int count = 1 + static_cast<int>(rng() % static_cast<unsigned>(max_burst));
    for (int k = 0; k < count; ++k) {
      if (reading) {
        const LineStatus status = read_line(f, field, read_size);
        if (next < fields.size()) {
          ASSERT_EQ(status, LineStatus::kOk) << "burst " << burst << " line " << next + 1;
          ASSERT_EQ(field.bytes, fields[next]) << "burst " << burst << " line " << next + 1;
          ++next;
        } else {
          ASSERT_EQ(status, LineStatus::kEndOfFile) << "burst " << burst;
          at_eof = true;
        }
      } else {
        ASSERT_EQ(step_back(f), LineStatus::kOk) << "burst " << burst << " line " << next + 1;
        if (at_eof) {
          at_eof = false;
        } else if (next > 0) {
          --next;
        }
      }
      ASSERT_EQ(f.next_line, static_cast<int64_t>(next + 1)) << "burst " << burst;
    }
  }
}

struct ModelFile {
  std::string content;
  std::vector<std::string> fields;
};

ModelFile random_file(unsigned seed, int lines, bool allow_long) {
  std::mt19937 rng(seed);
  ModelFile m;
  for (int i = 0; i < lines; ++i) {
    std::size_t len;
    const unsigned pick = static_cast<unsigned>(rng() % 100);
    if (pick < 10) {
      len = 0;
    } else if (pick < 80) {
      len = 1 + rng() % 60;
    } else if (pick < 90) {
      len = 1020 + rng() % 10;
    } else if (allow_long && pick < 93) {
      len = 60000 + rng() % 150000;
    } else {
      len = 1 + rng() % 200;
    }
    std::string line;
    for (std::size_t k = 0; k < len; ++k) {
      const unsigned b = rng() % 64;
      line += b == 0 ? '\r' : b == 1 ? '\t' : static_cast<char>('0' + b);
    }
    const bool crlf = rng() % 4 == 0;
    const bool last_unterminated = i == lines - 1 && rng() % 2 == 0 && !line.empty();
    m.content += line;
    if (!last_unterminated) m.content += crlf ? "\r\n" : "\n";
    // The carriage return right before the line end is dropped: the written one of "\r\n", else
    // the line's own last one.
    if (!crlf && !line.empty() && line.back() == '\r') line.pop_back();
    m.fields.push_back(line.substr(0, 1024));
  }
  return m;
}

TEST(LineFileStepBack, RandomReadsAndStepBacksMatchTheModel) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TempDir dir;
    const ModelFile m = random_file(seed, 4000, true);
    write_file(dir / "r.txt", m.content);
    for (const std::size_t read_size : kReadSizes) {
      SCOPED_TRACE("reads of " + std::to_string(read_size));
      LineFile f;
      ASSERT_EQ(open_error(f, dir / "r.txt"), "");
      check_against_model(m.fields, f, seed * 7, 400, 600, read_size);
    }
  }
}

TEST(LineFileStepBack, RandomWithATinyBuffer) {
  // A buffer of 256 bytes makes every few lines a compaction, and step backs reread the file in
  // 256-byte blocks.
  for (unsigned seed : {4u, 5u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TempDir dir;
    ModelFile m;
    std::mt19937 rng(seed);
    for (int i = 0; i < 3000; ++i) {
      std::string line(rng() % 200, static_cast<char>('a' + i % 26));
      m.content += line + (i % 3 ? "\n" : "\r\n");
      m.fields.push_back(line);
    }
    write_file(dir / "t.txt", m.content);
    LineFile f;
    f.buffer_size = 256;
    ASSERT_EQ(open_error(f, dir / "t.txt"), "");
    check_against_model(m.fields, f, seed, 1000, 100);
    EXPECT_EQ(f.capacity, 256u);
  }
}

// ---------------------------------------------------------------------------------------------
// Failures of reading and stepping back.

// Runs fn in a child whose address space is capped at what it uses now plus `room` bytes; the
// child's exit status is what fn returns, or -1 when the cap cannot be set.
int run_with_address_space_room(std::size_t room, const std::function<int()>& fn) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const std::string status = read_file("/proc/self/status");
    const auto at = status.find("VmSize:");
    if (at == std::string::npos) ::_exit(255);
    rlimit cap{};
    ::getrlimit(RLIMIT_AS, &cap);
    cap.rlim_cur = static_cast<rlim_t>(std::stoull(status.substr(at + 7)) * 1024 + room);
    if (::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(255);
    ::_exit(fn());
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

// A sparse file: `head`, then `nul_bytes` NUL bytes that take no disk space, then `tail`.
void write_sparse(const std::string& path, const std::string& head, off_t nul_bytes, const std::string& tail) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(::lseek(fd, nul_bytes, SEEK_CUR), static_cast<off_t>(head.size()) + nul_bytes);
  ASSERT_EQ(::write(fd, tail.data(), tail.size()), static_cast<ssize_t>(tail.size()));
  ::close(fd);
}

TEST(LineFileRead, LineOfAGibibyteIsReadInLittleMemory) {
  // Under a cap of 64 MiB more than the process holds, a file that is one line of 1 GiB of NUL
  // bytes reads as its first 1024 columns, and the line after it follows.
  if (testsupport::kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer does not run under a capped address space";
  }
  TempDir dir;
  const std::string path = dir / "sparse.bin";
  write_sparse(path, "", off_t{1} << 30, "\nafter");
  LineFile f;
  ASSERT_EQ(open_error(f, path), "");
  const int status = run_with_address_space_room(std::size_t{64} << 20, [&] {
    LineField field;
    if (read_line(f, field) != LineStatus::kOk || field.bytes != std::string(1024, '\0')) return 1;
    if (read_line(f, field) != LineStatus::kOk || field.bytes != "after") return 2;
    if (step_back(f) != LineStatus::kOk || step_back(f) != LineStatus::kOk) return 3;
    if (read_line(f, field) != LineStatus::kOk || field.bytes != std::string(1024, '\0')) return 4;
    return read_line(f, field) == LineStatus::kOk && read_line(f, field) == LineStatus::kEndOfFile ? 0 : 5;
  });
  EXPECT_EQ(status, 0);
}

TEST(LineFileRead, ReadBufferThatCannotBeAllocatedIsStatus22AndStoresNothing) {
  if (testsupport::kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer does not run under a capped address space";
  }
  TempDir dir;
  write_file(dir / "a.txt", "a\n");
  LineFile f;
  f.buffer_size = std::size_t{256} << 20;  // far more than the room left
  ASSERT_EQ(open_error(f, dir / "a.txt"), "");
  const int status = run_with_address_space_room(std::size_t{16} << 20, [&] {
    LineField field;
    assign(field, "kept");
    const LineStatus read = read_line(f, field);
    return read == LineStatus::kOutOfMemory && field.bytes == "kept" && f.next_line == 1 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

TEST(LineFileRead, OperatingSystemReadFailureIsStatus39) {
  TempDir dir;
  write_file(dir / "a.txt", "a\n");
  LineFile f;
  ASSERT_EQ(open_error(f, dir / "a.txt"), "");
  // Put a descriptor that refuses read(2) in place of the file's.
  ::close(f.fd);
  f.fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(f.fd, 0);
  LineField field;
  assign(field, "kept");
  EXPECT_EQ(read_line(f, field), LineStatus::kReadFailed);
  EXPECT_EQ(field.bytes, "kept");
  EXPECT_EQ(f.next_line, 1);
}

TEST(LineFileStepBack, RereadOrRepositionFailureIsStatus23) {
  TempDir dir;
  std::string content;
  for (int i = 0; i < 30000; ++i) content += "line " + std::to_string(i) + "\n";
  write_file(dir / "a.txt", content);
  LineFile f;
  ASSERT_EQ(open_error(f, dir / "a.txt"), "");
  LineField field;
  f.buffer_size = 4096;
  while (f.file_offset == 0) ASSERT_EQ(read_line(f, field), LineStatus::kOk);
  // The buffer now begins past the file's start. Replace the descriptor by a pipe's: lseek and
  // pread fail on it.
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ::close(fds[1]);
  ::close(f.fd);
  f.fd = fds[0];
  // The line read last begins the buffer: the line feed before it must be reread.
  const int64_t line = f.next_line;
  const std::size_t begin = f.begin;
  const int64_t offset = f.file_offset;
  EXPECT_EQ(step_back(f), LineStatus::kStepBackFailed);
  EXPECT_EQ(f.next_line, line);
  EXPECT_EQ(f.begin, begin);
  EXPECT_EQ(f.file_offset, offset);
}

TEST(LineFileStepBack, RewindFailureIsStatus23) {
  TempDir dir;
  // A long first line, then enough lines to move the buffer past it; back to line 2, the buffer
  // begins inside line 1, so going back to the file's start needs repositioning.
  std::string content = x(100000) + "\n";
  for (int i = 0; i < 50000; ++i) content += "line " + std::to_string(i) + "\n";
  write_file(dir / "a.txt", content);
  LineFile f;
  ASSERT_EQ(open_error(f, dir / "a.txt"), "");
  LineField field;
  while (read_line(f, field) == LineStatus::kOk) {
  }
  while (f.next_line > 2) ASSERT_EQ(step_back(f), LineStatus::kOk);
  ASSERT_GT(f.file_offset, 0);
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ::close(fds[1]);
  ::close(f.fd);
  f.fd = fds[0];
  EXPECT_EQ(step_back(f), LineStatus::kStepBackFailed);
  EXPECT_EQ(f.next_line, 2);
}

// ---------------------------------------------------------------------------------------------
// Pipes and FIFOs.

// Ends the test process if a read hangs, instead of letting the test run forever.
class Watchdog {
 public:
  explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
  ~Watchdog() { ::alarm(0); }
};

// A writer that the reader leaves early gets EPIPE instead of ending the test process.
class LineFilePipe : public ::testing::Test {
 protected:
  void SetUp() override { old_ = ::signal(SIGPIPE, SIG_IGN); }
  void TearDown() override { ::signal(SIGPIPE, old_); }

 private:
  sighandler_t old_ = SIG_DFL;
};

TEST_F(LineFilePipe, PipeViaDevFdReadsAndRefusesStepBack) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  Watchdog dog(30);
  LineFile f;
  ASSERT_EQ(open_error(f, "/dev/fd/" + std::to_string(fds[0])), "");
  ::close(fds[0]);
  EXPECT_FALSE(f.repositionable);
  EXPECT_EQ(::fcntl(f.fd, F_GETFL) & O_ACCMODE, O_RDONLY);
  const std::string data = "one\r\ntwo\nthree";
  ASSERT_EQ(::write(fds[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
  ::close(fds[1]);
  run_script(f, {"B!264", "R=one", "B!264", "R=two", "R=three", "R!-1", "B", "B!264", "R!-1"});
  EXPECT_EQ(f.next_line, 4);
}

TEST_F(LineFilePipe, FifoIsReadToItsEndWithoutHanging) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string data;
  std::vector<std::string> expected;
  for (int i = 0; i < 20000; ++i) {
    data += "record " + std::to_string(i) + "\n";
    expected.push_back("record " + std::to_string(i));
  }
  data += x(300000) + "\nend";
  expected.push_back(x(1024));
  expected.push_back("end");
  expected.push_back(kEnd);
  Watchdog dog(30);
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::write(fd, data.data() + done, std::min<std::size_t>(4093, data.size() - done));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  {
    LineFile f;
    EXPECT_EQ(open_error(f, fifo), "");
    EXPECT_FALSE(f.repositionable);
    EXPECT_EQ(::fcntl(f.fd, F_GETFL) & O_ACCMODE, O_RDONLY);
    EXPECT_EQ(read_all(f), expected);
    LineField field;
    EXPECT_EQ(read_line(f, field), LineStatus::kEndOfFile);
  }  // closed before the join: a writer still writing gets EPIPE
  writer.join();
}

TEST_F(LineFilePipe, LineWrittenInTwoPiecesIsReadAsOneLine) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Watchdog dog(30);
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    const bool ok = ::write(fd, "first\nhal", 9) == 9;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (ok && ::write(fd, "f line\nlast", 11) == 11) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::close(fd);
  });
  {
    LineFile f;
    EXPECT_EQ(open_error(f, fifo), "");
    EXPECT_EQ(read_all(f), (std::vector<std::string>{"first", "half line", "last", kEnd}));
  }
  writer.join();
}

}  // namespace
}  // namespace textio
