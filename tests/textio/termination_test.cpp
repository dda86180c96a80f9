/*
 * Pins down how a run ends: the exact bytes written to standard error and the status handed back
 * as a RunEnd. The diagnostic texts are first compared as plain strings, with no descriptor
 * involved. The tests of unhandled_failure then pass the same conditions through an Out whose two
 * descriptors lead to recorders, so they also see how the text is divided into writes and that
 * nothing strays to standard output. A stack trace differs from run to run, so its layout is
 * checked column by column instead of as a whole text.
 */
#include "textio/termination.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "support/write_recorder.h"
#include "textio/outline.h"

namespace textio {
namespace {

using testsupport::WriteRecorder;
using Lines = std::vector<std::string>;

// The blanks count: PC starts at column 19 and Routine at column 37, the same offsets the frame
// lines are checked against below.
constexpr const char* kHeading = "Image              PC                Routine            Line        Source";

// The newline that ends the text adds no empty line, so "a\nb\n" gives two entries, and so does
// "a\nb". A test that cares about the last newline has to look at the unsplit text.
Lines split_lines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Termination, StopCode8WritesOneLineToStandardError) {
  WriteRecorder out_rec, err_rec;
  ASSERT_TRUE(out_rec.ok() && err_rec.ok());
  Out out;
  out.out_fd = out_rec.fd();
  out.err_fd = err_rec.fd();
  EXPECT_EQ(stop_code_8(out), RunEnd(8));
  EXPECT_EQ(err_rec.writes(), (Lines{"8\n"}));
  EXPECT_EQ(out_rec.writes(), Lines{});
}

TEST(Termination, StopCode8ToARefusingStandardErrorEndsWith38) {
  // Opening /dev/full succeeds, but every write to it fails with ENOSPC, which gives a real write
  // failure without filling a disk.
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  Out out;
  out.err_fd = full;
  out.out_fd = full;
  // 38 is the number of Condition::kWriteFailed; it replaces the stop code 8 when the line cannot
  // be delivered.
  EXPECT_EQ(stop_code_8(out), RunEnd(38));
  close(full);
}

TEST(Termination, CatalogHoldsTheConditionsOfTheProgram) {
  for (int condition : {9, 24, 29, 30, 38, 42, 43, 59, 64}) {
    const std::string_view text = condition_text(Condition{condition});
    EXPECT_FALSE(text.empty()) << condition;
    for (char c : text) EXPECT_FALSE(c >= 'A' && c <= 'Z') << text;  // short and lower case
    EXPECT_LT(text.size(), 40u) << text;
  }
  EXPECT_EQ(condition_text(Condition{29}), "file or directory not found");
  EXPECT_EQ(condition_text(Condition{38}), "cannot write output");
  // 8 is a valid end of a run but a stop code, not a condition, so it has no text either.
  for (int condition : {0, 1, 8, 23, 99, -5, 1000}) EXPECT_TRUE(condition_text(Condition{condition}).empty()) << condition;
}

TEST(Termination, DiagnosticWithoutOperatingSystemError) {
  // An error number of 0 means that no operating system line comes before the condition.
  EXPECT_EQ(diagnostic(Condition{24}, kUnitInMemory, kInMemoryName, 0),
            "kxvalid: severe (24): end of text before any value, unit -5, file (in-memory read)\n");
  EXPECT_EQ(diagnostic(Condition{59}, kUnitInMemory, kInMemoryName, 0),
            "kxvalid: severe (59): syntax error in a number, unit -5, file (in-memory read)\n");
  EXPECT_EQ(diagnostic(Condition{64}, kUnitInMemory, kInMemoryName, 0),
            "kxvalid: severe (64): number cannot be converted, unit -5, file (in-memory read)\n");
}

TEST(Termination, DiagnosticWithOperatingSystemError) {
  // The first line is the C library's text for the error number, so these expectations depend on
  // its exact wording.
  EXPECT_EQ(diagnostic(Condition{29}, kUnitTestFile, "/no/such/dir/ac.out", ENOENT),
            "kxvalid: No such file or directory\n"
            "kxvalid: severe (29): file or directory not found, unit 11, file /no/such/dir/ac.out\n");
  EXPECT_EQ(diagnostic(Condition{9}, kUnitInstructionFile, "/root/x.ins", EACCES),
            "kxvalid: Permission denied\n"
            "kxvalid: severe (9): access to the file denied, unit 12, file /root/x.ins\n");
  EXPECT_EQ(diagnostic(Condition{30}, kUnitTestFile, "/tmp", EISDIR),
            "kxvalid: Is a directory\n"
            "kxvalid: severe (30): file could not be opened, unit 11, file /tmp\n");
  EXPECT_EQ(diagnostic(Condition{43}, kUnitTestFile, "a/b", ENOTDIR),
            "kxvalid: Not a directory\n"
            "kxvalid: severe (43): bad file name or path, unit 11, file a/b\n");
  EXPECT_EQ(diagnostic(Condition{42}, kUnitInstructionFile, "/dev/nodev", ENXIO),
            "kxvalid: No such device or address\n"
            "kxvalid: severe (42): no device behind the file, unit 12, file /dev/nodev\n");
  EXPECT_EQ(diagnostic(Condition::kWriteFailed, kUnitOutput, kOutputName, ENOSPC),
            "kxvalid: No space left on device\n"
            "kxvalid: severe (38): cannot write output, unit 6, file (standard output)\n");
}

TEST(Termination, UnknownConditionGivesTheThreeLineFallback) {
  // The fallback names neither unit nor file; only the operating system line can still come before
  // it.
  const std::string fallback =
      "kxvalid: unhandled condition 99\n"
      "kxvalid: warning: the message text of condition 99 was not found\n"
      "kxvalid: the message texts are looked for in the catalog built into the program\n";
  EXPECT_EQ(diagnostic(Condition{99}, kUnitTestFile, "x.out", 0), fallback);
  EXPECT_EQ(diagnostic(Condition{99}, kUnitTestFile, "x.out", ENOENT), "kxvalid: No such file or directory\n" + fallback);
}

class FailureTest : public ::testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running with unusable descriptors. stack_trace
  // is left at its default, so a test that wants no trace must turn it off itself.
  void SetUp() override {
    ASSERT_TRUE(out_rec.ok());
    ASSERT_TRUE(err_rec.ok());
    out.out_fd = out_rec.fd();
    out.err_fd = err_rec.fd();
  }
  WriteRecorder out_rec;
  WriteRecorder err_rec;
  Out out;
};

TEST_F(FailureTest, WithoutStackTrace) {
  out.stack_trace = false;
  EXPECT_EQ(unhandled_failure(out, Condition{29}, kUnitTestFile, "/no/such/dir/ac.out", ENOENT), RunEnd(29));
  // The adjacent literals join into one element, so both lines must arrive in a single write; a
  // comma between them would expect two.
  EXPECT_EQ(err_rec.writes(),
            (Lines{"kxvalid: No such file or directory\n"
                   "kxvalid: severe (29): file or directory not found, unit 11, file /no/such/dir/ac.out\n"}));
  EXPECT_EQ(out_rec.writes(), Lines{});
}

TEST_F(FailureTest, StatusIsTheCondition) {
  out.stack_trace = false;
  for (int condition : {9, 24, 29, 30, 38, 42, 43, 59, 64, 99}) {
    EXPECT_EQ(unhandled_failure(out, Condition{condition}, kUnitInMemory, kInMemoryName, 0), RunEnd(condition));
    // The recorder is shared by all passes, so the count stays at 1 only because writes() returns
    // what came since the previous call.
    EXPECT_EQ(err_rec.writes().size(), 1u);
  }
}

TEST_F(FailureTest, StackTraceByDefaultInTheSameWrite) {
  ASSERT_TRUE(out.stack_trace);
  EXPECT_EQ(unhandled_failure(out, Condition{24}, kUnitInMemory, kInMemoryName, 0), RunEnd(24));
  const Lines writes = err_rec.writes();
  ASSERT_EQ(writes.size(), 1u);
  const Lines lines = split_lines(writes[0]);
  // The condition, the heading and at least one frame.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "kxvalid: severe (24): end of text before any value, unit -5, file (in-memory read)");
  EXPECT_EQ(lines[1], kHeading);
  // One line per frame: image (19 columns), PC (16 hex digits and 2 blanks), routine,
  // line and source, which are unknown without debugging information.
  bool saw_this_program = false;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // This must stop the test on a short line: 19 + 18 = 37 characters cover the fixed indexes
    // below and keep the subtraction of the 19-character ending from wrapping around.
    ASSERT_GE(line.size(), 19u + 18u) << line;
    EXPECT_EQ(line[18], ' ') << line;
    for (std::size_t c = 19; c < 35; ++c) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(line[c]))) << line;
    EXPECT_EQ(line.substr(35, 2), "  ") << line;
    EXPECT_EQ(line.substr(line.size() - std::strlen("Unknown     Unknown")), "Unknown     Unknown") << line;
    // The blank after the name makes this match the whole image name, not just a longer name's
    // beginning. The test binary has to be called textio_tests for it to hold.
    if (line.rfind("textio_tests ", 0) == 0) saw_this_program = true;
  }
  EXPECT_TRUE(saw_this_program) << writes[0];
  EXPECT_EQ(writes[0].back(), '\n');
}

TEST_F(FailureTest, StackTraceAfterTheOperatingSystemLine) {
  EXPECT_EQ(unhandled_failure(out, Condition{30}, kUnitTestFile, "/tmp", EISDIR), RunEnd(30));
  const Lines lines = split_lines(err_rec.text());
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "kxvalid: Is a directory");
  EXPECT_EQ(lines[1], "kxvalid: severe (30): file could not be opened, unit 11, file /tmp");
  EXPECT_EQ(lines[2], kHeading);
}

TEST_F(FailureTest, NoStackTraceForAConditionOutsideTheCatalog) {
  ASSERT_TRUE(out.stack_trace);
  EXPECT_EQ(unhandled_failure(out, Condition{99}, kUnitTestFile, "x.out", 0), RunEnd(99));
  // The trace is switched on, yet the expected write ends with the third fallback line, so neither
  // heading nor frames may follow.
  EXPECT_EQ(err_rec.writes(),
            (Lines{"kxvalid: unhandled condition 99\n"
                   "kxvalid: warning: the message text of condition 99 was not found\n"
                   "kxvalid: the message texts are looked for in the catalog built into the program\n"}));
}

TEST(StackTrace, HeadingAndFrames) {
  const Lines lines = split_lines(stack_trace_text());
  // Called directly, the trace has no condition line before it, so the heading comes first and one
  // frame is enough.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], kHeading);
}

}  // namespace
}  // namespace textio
