// Output that cannot be written, for the companion programs: standard output on a full device,
// closed, or open for reading only. Every run, --help and --version included, ends with the
// trouble status 2 and one line on standard error that says standard output was lost; what the
// program would have printed is not taken for success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::ChildEnd;
using testsupport::ChildSetup;
using testsupport::Stream;

struct Fixture {
  testsupport::TempDir dir;
  Fixture() {
    dir.write("run.out", "Time = 1.5\nwords only\n");
    dir.write("pass.ins", "N1 F/=/ + < W >/1.5/0.01/ R/time/ X\n");
    dir.write("fail.ins", "N1 F/=/ + < W >/2.5/0.01/ R/time/ X\n");
  }
  ChildEnd run(const std::string& program, std::vector<std::string> args, Stream out, Stream err) const {
    ChildSetup setup;
    setup.args = std::move(args);
    setup.cwd = dir.path();
    setup.out = out;
    setup.err = err;
    return testsupport::run_child(program, setup);
  }
};

struct Program {
  std::string name;
  std::string binary;
  std::vector<std::string> run_args;  // a run that prints on standard output and ends with 0
};

const std::vector<Program> kPrograms = {
    {"kxvalid-explain", KXVALID_EXPLAIN_BINARY, {"run.out", "pass.ins"}},
    {"kxvalid-draft", KXVALID_DRAFT_BINARY, {"run.out"}},
};

TEST(LostOutput, EveryRunHelpAndVersionEndsWithTroubleAndOneLine) {
  const Fixture fixture;
  const struct {
    Stream out;
    std::string reason;
  } streams[] = {
      {Stream::FullDevice, "No space left on device"},
      {Stream::Closed, "Bad file descriptor"},
      {Stream::ReadOnly, "Bad file descriptor"},
  };
  for (const Program& program : kPrograms) {
    for (const auto& args : {program.run_args, {"--help"}, {"--version"}}) {
      // Written in full, the same run succeeds.
      ASSERT_EQ(fixture.run(program.binary, args, Stream::Captured, Stream::Captured).status, 0);
      for (const auto& stream : streams) {
        SCOPED_TRACE(program.name + " " + args.front() + " / " + stream.reason);
        const ChildEnd end = fixture.run(program.binary, args, stream.out, Stream::Captured);
        EXPECT_EQ(end.status, 2);
        if (program.name == "kxvalid-draft" && args == program.run_args) {
          // The draft itself was lost: the drafter's own message for it.
          EXPECT_EQ(end.err, "standard output: error: cannot write the draft\n");
        } else {
          EXPECT_EQ(end.err, program.name + ": error: cannot write standard output: " + stream.reason + "\n");
        }
      }
    }
  }
}

TEST(LostOutput, StandardErrorLostOnlyMattersWhenSomethingWasWrittenThere) {
  const Fixture fixture;
  // Nothing for standard error: the status is the run's own, failing checks or not.
  EXPECT_EQ(fixture.run(KXVALID_EXPLAIN_BINARY, {"run.out", "pass.ins"}, Stream::Captured, Stream::Closed).status, 0);
  EXPECT_EQ(fixture.run(KXVALID_EXPLAIN_BINARY, {"run.out", "fail.ins"}, Stream::Captured, Stream::Closed).status, 1);
  // The drafter's warning that nothing is checked is lost: trouble, though the draft was written.
  fixture.dir.write("words.out", "no numbers here\n");
  const ChildEnd warned = fixture.run(KXVALID_DRAFT_BINARY, {"words.out"}, Stream::Captured, Stream::FullDevice);
  EXPECT_EQ(warned.status, 2);
  EXPECT_NE(warned.out.find("R/words/\nX\n"), std::string::npos);
  // Both streams lost: nothing can be told, the status says it.
  EXPECT_EQ(fixture.run(KXVALID_EXPLAIN_BINARY, {"--version"}, Stream::Closed, Stream::Closed).status, 2);
  EXPECT_EQ(fixture.run(KXVALID_DRAFT_BINARY, {"--help"}, Stream::FullDevice, Stream::FullDevice).status, 2);
}

TEST(LostOutput, AClosedStandardOutputIsNeverTakenByAnInputFile) {
  // Were descriptor 1 given to a file the program opens, the report would go into that file.
  const Fixture fixture;
  fixture.run(KXVALID_EXPLAIN_BINARY, {"run.out", "fail.ins"}, Stream::Closed, Stream::Captured);
  fixture.run(KXVALID_DRAFT_BINARY, {"run.out"}, Stream::Closed, Stream::Captured);
  EXPECT_EQ(testsupport::read_file(fixture.dir / "run.out"), "Time = 1.5\nwords only\n");
  EXPECT_EQ(testsupport::read_file(fixture.dir / "fail.ins"), "N1 F/=/ + < W >/2.5/0.01/ R/time/ X\n");
}

}  // namespace
