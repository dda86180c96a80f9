// The program's command line, run as a child process: statuses, diagnostics, -o and --force.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/temp_dir.h"

namespace {

// Runs the drafting binary as a child process and checks its exit status, its two output streams
// and the files it leaves. Each test fills its own temporary directory, and this helper makes that
// the child's working directory, so arguments and expected diagnostics can use bare file names.
// Refused runs must end with status 2, successful ones with 0, even when they only warn. The tests
// share no files, but the runs inside the output file test build on one another and must keep
// their order.
testsupport::ChildEnd draft_run(const testsupport::TempDir& dir, std::vector<std::string> args) {
  testsupport::ChildSetup setup;
  setup.args = std::move(args);
  setup.cwd = dir.path();
  return testsupport::run_child(KXVALID_DRAFT_BINARY, setup);
}

TEST(DraftCommandLine, ReferencesThatCannotBeDraftedFromAreErrorsWithTheirPlace) {
  testsupport::TempDir dir;
  dir.write("empty.out", "");
  dir.write("nul.out", std::string("Time = 1.5\nab\0cd\n", 15));
  dir.write("control.out", "ok 1\nx\x01y 2\n");
  // A first line holding only 0x1A must end the text: the expected message is that of an empty
  // file, although "Time = 1" follows.
  dir.write("z.out", "\x1a\nTime = 1\n");
  dir.write("a.out", "alpha 1\n");
  dir.write("b.out", "beta gamma 2\n");
  const struct {
    std::vector<std::string> args;
    std::string diagnostic;
  } cases[] = {
      {{"missing.out"}, "missing.out: error: cannot open: No such file or directory\n"},
      {{"empty.out"}, "empty.out: error: empty reference: no line to draft from\n"},
      {{"z.out"}, "z.out: error: empty reference: no line to draft from\n"},
      {{"nul.out"}, "nul.out:2:3: error: NUL byte: a binary file, not text output\n"},
      {{"control.out"}, "control.out:2:2: error: control character 0x01: not a line of text\n"},
      {{"."}, ".: error: cannot read: Is a directory\n"},
      {{"a.out", "b.out"}, "kxvalid-draft: error: the references share no line: they are not runs of one benchmark\n"},
      {{"--rel", "x", "a.out"}, "kxvalid-draft: error: option --rel: not a number of 0 or more: 'x'\n"},
      {{"--bogus", "a.out"}, "kxvalid-draft: error: unknown option --bogus\n"},
      {{}, "kxvalid-draft: error: no reference given\n"},
      {{"--lines", "(", "a.out"}, "kxvalid-draft: error: not a regular expression: '('\n"},
  };
  for (const auto& c : cases) {
    const auto end = draft_run(dir, c.args);
    EXPECT_EQ(end.status, 2) << c.diagnostic;
    EXPECT_EQ(end.out, "") << c.diagnostic;
    // Only the beginning is compared, so a case still passes when more text follows its
    // diagnostic.
    EXPECT_EQ(end.err.substr(0, c.diagnostic.size()), c.diagnostic);
  }
}

TEST(DraftCommandLine, HelpVersionAndAWarningWhenNothingIsChecked) {
  testsupport::TempDir dir;
  dir.write("words.out", "no numbers here\n");
  auto help = draft_run(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: kxvalid-draft"), std::string::npos);
  auto version = draft_run(dir, {"--version"});
  EXPECT_EQ(version.out, "kxvalid-draft (KXValid) " KXVALID_VERSION "\n");
  auto words = draft_run(dir, {"words.out"});
  EXPECT_EQ(words.status, 0);
  EXPECT_NE(words.err.find("kxvalid-draft: warning: nothing to check"), std::string::npos);
  EXPECT_NE(words.out.find("R/words/\nX\n"), std::string::npos);
  // With --words the same file yields fields to check, so the warning must vanish and standard
  // error stay empty.
  auto checked = draft_run(dir, {"--words", "words.out"});
  EXPECT_EQ(checked.err, "");
  EXPECT_NE(checked.out.find("F/no/ B < W =/numbers/ B < W =/here/"), std::string::npos) << checked.out;
}

TEST(DraftCommandLine, OutputFileIsNeverReplacedWithoutForce) {
  testsupport::TempDir dir;
  dir.write("run.out", "Energy = 1.5\n");
  const std::string kept = dir.write("kept.ins", "mine\n");
  auto refused = draft_run(dir, {"-o", "kept.ins", "run.out"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "kept.ins: error: exists; --force replaces it\n");
  EXPECT_EQ(testsupport::read_file(kept), "mine\n");

  // Options are accepted after the file name too, and the output name may be joined by "=" or, as
  // in the forced run below, directly to -o.
  auto fresh = draft_run(dir, {"run.out", "--output=new.ins", "--name", "time"});
  EXPECT_EQ(fresh.status, 0);
  EXPECT_EQ(fresh.out, "");
  const std::string drafted = testsupport::read_file(dir / "new.ins");
  EXPECT_NE(drafted.find("F/Energy =/ B < W >/1.5/0.25/\n"), std::string::npos) << drafted;
  EXPECT_NE(drafted.find("R/time/\nX\n"), std::string::npos);

  auto forced = draft_run(dir, {"--force", "-okept.ins", "run.out"});
  EXPECT_EQ(forced.status, 0);
  // Both drafts come from run.out and may differ only in the closing name: "time" from --name,
  // "run" from the reference's file name.
  EXPECT_EQ(testsupport::read_file(kept), drafted.substr(0, drafted.find("R/time/")) + "R/run/\nX\n");
  // No temporary file is left behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file() ? 1 : 0;
  // The three are run.out, kept.ins and new.ins.
  EXPECT_EQ(files, 3);
}

TEST(DraftCommandLine, LinesAndSkipChooseTheLinesAndAReferenceMayComeFromStandardInput) {
  testsupport::TempDir dir;
  dir.write("run.out", "Time = 1.5\nSize = 7\nSize of cache = 64\n");
  // --lines keeps both Size lines, then --skip removes the one with "cache", leaving only the
  // value 7.
  auto chosen = draft_run(dir, {"--lines", "^Size", "--skip", "cache", "run.out"});
  EXPECT_EQ(chosen.status, 0);
  EXPECT_EQ(chosen.out.find("Time"), std::string::npos) << chosen.out;
  EXPECT_NE(chosen.out.find("F/Size =/ B < W >/7/0/"), std::string::npos) << chosen.out;
  EXPECT_EQ(chosen.out.find(">/64/"), std::string::npos) << chosen.out;

  testsupport::ChildSetup setup;
  // The shell is there for the redirection; the inner quotes keep a binary path with blanks in one
  // piece.
  setup.args = {"-c", std::string("'") + KXVALID_DRAFT_BINARY + "' - < run.out"};
  setup.cwd = dir.path();
  auto piped = testsupport::run_child("/bin/bash", setup);
  EXPECT_EQ(piped.status, 0);
  EXPECT_NE(piped.out.find("F/Size of cache =/ B < W >/64/0/"), std::string::npos) << piped.out;
}

// The patterns see the columns the validator sees, and a line of any length costs no more
// than its first columns (a matcher that recursed per character died on this line).
TEST(DraftCommandLine, PatternsMatchOnlyTheVisibleColumnsOfLongLines) {
  testsupport::TempDir dir;
  const std::string long_line = "7 " + std::string(300000, 'a') + " 5\n";
  // "Late = 3" and 1100 blanks put "marker" at column 1109, past the 1024 visible ones, so
  // skipping "marker" must not drop this line.
  const std::string hidden = "Late = 3" + std::string(1100, ' ') + "marker\n";
  dir.write("run.out", "Time = 1.5\n" + long_line + hidden);
  auto skipped = draft_run(dir, {"--skip", "a+b", "--skip", "marker", "run.out"});
  EXPECT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_NE(skipped.out.find("F/Late =/ B < W >/3/0/"), std::string::npos) << skipped.out;
  EXPECT_NE(skipped.out.find("N1 < W >/7/0/"), std::string::npos) << skipped.out;
  // "7 " and 1022 letters make exactly 1024 columns, so "$" can match only if the line is cut
  // there before matching.
  auto chosen = draft_run(dir, {"--lines", "^7 a{1022}$", "run.out"});
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_NE(chosen.out.find("beyond column 1024, not checked: 2 fields"), std::string::npos) << chosen.out;
  EXPECT_EQ(chosen.out.find("Late"), std::string::npos) << chosen.out;
}

}  // namespace
