// Standard output refused or closed, standard error closed: end to end through the program
// itself, as a harness may start it. Each run ends in the specified way, and the descriptors left
// closed are never taken by the input files, which stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/banner.h"
#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::banner;
using testsupport::ChildEnd;
using testsupport::ChildSetup;
using testsupport::Stream;

const std::string kTestBytes = "alpha 12.5\r\nsecond line\n";

// A test file and an instruction file in a fresh folder, and what they held before the run.
struct Inputs {
  testsupport::TempDir dir;
  std::string instr_bytes;

  explicit Inputs(std::string instructions) : instr_bytes(std::move(instructions)) {
    dir.write("test.txt", kTestBytes);
    dir.write("instr.txt", instr_bytes);
  }

  ChildEnd run(Stream out, Stream err) const {
    ChildSetup setup;
    setup.args = {"test.txt", "instr.txt"};
    setup.cwd = dir.path();
    setup.out = out;
    setup.err = err;
    return testsupport::run_child(KXVALID_BINARY, setup);
  }

  void expect_unchanged() const {
    EXPECT_EQ(testsupport::read_file((dir / "test.txt")), kTestBytes) << "the test file changed";
    EXPECT_EQ(testsupport::read_file((dir / "instr.txt")), instr_bytes) << "the instruction file changed";
  }
};

const std::string kWriteRefused = "kxvalid: severe (38): cannot write output, unit 6, file (standard output)\n";

TEST(StandardStreams, StandardOutputOnAFullDeviceEndsWithCondition38) {
  const Inputs inputs("N1 < W ? X\n");
  const ChildEnd end = inputs.run(Stream::FullDevice, Stream::Captured);
  EXPECT_EQ(end.status, 38);
  EXPECT_EQ(end.err, "kxvalid: No space left on device\n" + kWriteRefused);
  inputs.expect_unchanged();
}

TEST(StandardStreams, ClosedStandardOutputEndsWithCondition38) {
  // A closed descriptor 1 must not be taken by the test file: the banner would be written into it.
  const Inputs inputs("N1 < W ? X\n");
  const ChildEnd end = inputs.run(Stream::Closed, Stream::Captured);
  EXPECT_EQ(end.status, 38);
  EXPECT_EQ(end.err, "kxvalid: Bad file descriptor\n" + kWriteRefused);
  inputs.expect_unchanged();
}

TEST(StandardStreams, ClosedStandardErrorEndsEachWayAndLeavesTheFilesAlone) {
  // A closed descriptor 2 must not be taken by the test file either: the stop code line and the
  // diagnostics would be written into it.
  struct Row {
    std::string instructions;
    int status;
    std::string out_after_banner;
  };
  const std::vector<Row> rows = {
      {"N1 < W ? X\n", 0, "alpha\nFinished Testing   0 benchmarks -   0 passed, and   0 failed\n"},
      // The stop code line is refused: condition 38 instead of status 8, after the error line.
      {"N5\n", 38, " Error executing N5 - Next Line\n"},
      {"N1 < W >//1/ X\n", 24, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.instructions);
    const Inputs inputs(row.instructions);
    const ChildEnd end = inputs.run(Stream::Captured, Stream::Closed);
    EXPECT_EQ(end.status, row.status);
    EXPECT_EQ(end.out, banner("test.txt", "instr.txt") + row.out_after_banner);
    inputs.expect_unchanged();
  }
}

TEST(StandardStreams, BothStandardStreamsClosed) {
  const Inputs inputs("N1 < W ? X\n");
  const ChildEnd end = inputs.run(Stream::Closed, Stream::Closed);
  EXPECT_EQ(end.status, 38);
  inputs.expect_unchanged();
}

}  // namespace
