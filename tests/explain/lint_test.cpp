// Lint: checks that pass but can hardly fail or check the wrong thing, each told as a warning at
// the command with its fix; the cause first when several findings share a command; and the
// values of known-good runs that show a measurement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "watched_run.h"

namespace explain {
namespace {

// One row of the table below: a test file's text, the instructions run over it, and what the
// findings must say. An empty list is itself a demand, that the run gives no finding, so a new row
// with its strings forgotten turns into a test for silence.
struct LintCase {
  const char* name;
  std::string test;
  std::string instructions;
  std::vector<std::string> says;  // in the warnings, messages and notes; empty: no finding at all
};

// Each row runs on its own through watch_run. The rows with strings show that a mistake is told.
// The rows without strings hold the other side: checks that look much like the mistakes but must
// stay quiet. A change that widens a warning is likely to break one of those.
TEST(ExplainLint, EachMistakeWarnsAtItsCommandWithTheFix) {
  // The expected numbers follow from each row's target and tolerance. For 5.3e-05 with 0.001 the
  // passing range is -0.000947 to 0.001053, for 1400 with 2000 it is -600 to 3400, and 10.0 is
  // 1.8% of 554.6087004964. Share alone does not decide: 0.5 is 27% of 1.85 and stays quiet
  // because the value has only three printed digits, while 1.8% warns on a value of 13 digits.
  const LintCase cases[] = {
      {"tolerance above the target's size", " Error is 0.53E-04\n", "F/is/ B < W >/5.3e-05/1.0E-3/ R/a/ X\n",
       {"can hardly fail", "tolerance 0.001 is at or above the size of the target 5.3e-05",
        "every value from -0.000947 to 0.001053 passes", "printed to 1e-6", ">/5.3e-05/5e-6/"}},
      {"integer tolerance above the target", " Size = 1400\n", "F/=/ B < W >/1400/2000/ R/a/ X\n",
       {"can hardly fail", "every whole number from -600 to 3400 passes"}},
      {"far above the printed digits", " Sum = 5.546087004964D+02\n", "F/=/ B < W >/554.6087004964/10.0/ R/a/ X\n",
       {"far looser than the value's printing", "13 significant digits", "1.8% of the target"}},
      {"a word read as false", " Status: FAILED\n", "F/Status:/ B < W >/0/0/ R/a/ X\n",
       {"> compared a word as a number", "'FAILED' reads as the truth value false, 0",
        "begins with T or .T as true (-1)", "=/FAILED/", "none stands on this line"}},
      {"a word read as true, the number beside it", " Total time: 12.47\n", "F/Total/ B < W >/12.47/0.01/ R/a/ X\n",
       {"'time:' reads as the truth value true, -1", "columns 14-18 of this line, '12.47'"}},
      {"no value: the previous one compared", " A = 2.5\n B = /5\n",
       "F/A =/ B < W >/2.5/0.1/ F/B =/ B < W >/2.5/0.1/ R/a/ X\n",
       {"> compared no value", "'/5'", "previous > (2.5)"}},
      {"= on a blank field", " Status:\n", "F/Status:/ +2 < +3 =// R/a/ X\n",
       {"= passed on a blank field", "the line's text ends at column 8"}},
      {"= on an empty field", " Status: OK\n", "F/Status:/ < =// R/a/ X\n", {"= passed on an empty field"}},
      {"F used as a check", " VERIFICATION UNSUCCESSFUL\n", "F/SUCCESSFUL/\nR/cg/ X\n",
       {"F/SUCCESSFUL/ checks nothing: no > or = follows it before R/cg/", "'SUCCESSFUL' in 'UNSUCCESSFUL'",
        "F/VERIFICATION/ B < W =/UNSUCCESSFUL/"}},
      {"a label used as a check", " Total time = 1.5\n", "F/Total time =/ R/a/ X\n",
       {"F/Total time =/ checks nothing", "F/Total time =/ B < W, then >/target/tolerance/ or =/text/"}},
      {"F used as a check before X", " Path /a/b ok\n", "N1 B < W =/Path/ R/a/ F:/a/b: X\n",
       {"F:/a/b: checks nothing: no > or = follows it before X", "F:Path: B < W =:/a/b:"}},
      {"a check of 3 of 19 digits", " Energy:  -1101.035410328174976\n", "F/:/ B < W >/-1101.035410328174976/5.0/ R/a/ X\n",
       {"far looser", "19 significant digits", "0.45% of the target", "checks only about its first 2 digits"}},
      {"F used as a check before the next F", " Result verification successful\n Iterations = 6\n",
       "F/verification successful/\nF/Iterations =/ B < W >/6/0/ R/a/ X\n",
       {"F/verification successful/ checks nothing: no > or = follows it before F/Iterations =/, which finds its "
        "text at the same place without it", "F/Result verification/ B < W =/successful/"}},
      {"a word in the value part used as a check before the next F", " Verification = SUCCESSFUL\n Iterations = 6\n",
       "F/SUCCESSFUL/ F/Iterations =/ B < W >/6/0/ R/a/ X\n",
       {"F/SUCCESSFUL/ checks nothing: no > or = follows it before F/Iterations =/"}},
      {"a verdict at the line's start used as a check before the next F", " PASSED: all 12 tests\n Time = 5\n",
       "F/PASSED/ F/Time =/ B < W >/5/1/ R/a/ X\n", {"F/PASSED/ checks nothing"}},
      {"a timing checked as a result", " Time in seconds =                     0.07\n",
       "F/=/ B < W >/0.07/0.005/ R/a/ X\n",
       {"this check reads a measurement: the value is labelled 'Time in seconds'", "fails a tolerance of 0.005",
        "--also RUN"}},
      {"a rate checked as a result", " Mop/s total     =  1523.78\n", "F/=/ B < W >/1523.78/1.0/ R/a/ X\n",
       {"labelled 'Mop/s total'"}},
      {"a latency in a row", " 8   Latency(us)  2.83\n", "F/)/ B < W >/2.83/0.01/ R/a/ X\n", {"labelled 'Latency(us)'"}},
      {"a time earlier on the line than the value's own label", " Time steps:   50    dt:    0.250000E-02\n",
       "F/dt:/ B < W >/0.0025/2.5e-8/ R/a/ X\n", {}},
      // Quiet: what each of these checks, it checks.
      {"a step number beside a time", " Time step   60\n", "F/step/ B < W >/60/0/ R/a/ X\n", {}},
      {"a result beside no measurement", " Energy = -4.6211818\n", "F/=/ B < W >/-4.6211818/1.0E-6/ R/a/ X\n", {}},
      {"a word that only holds a measurement's letters", " Timestamp id 5.25\n", "F/id/ B < W >/5.25/0.01/ R/a/ X\n", {}},
      {"a heading that anchors the next F, even where that F lands alike without it",
       " BT Benchmark Completed.\n Verification    =  SUCCESSFUL\n",
       "F/BT Benchmark Completed/ F/Verification    =/ B < W =/SUCCESSFUL/ R/bt/ X\n", {}},
      {"a tight tolerance", " Sum = 5.546087004964D+02\n", "F/=/ B < W >/554.6087004964/1.0E-9/ R/a/ X\n", {}},
      {"a threshold: target 0", " Residual 0.0041314\n", "F/Residual/ B < W >/0.0/16.0/ R/a/ X\n", {}},
      {"a loose tolerance on few digits", " Time 1.85\n", "F/Time/ B < W >/1.85/0.5/ R/a/ X\n", {}},
      {"a true 0 and a -1", " A 0 B -1\n", "F/A/ B < W >/0/0/ B W B < W >/-1/0/ R/a/ X\n", {}},
      {"F followed by its check", " Zeta is 8.5\n", "F/Zeta is/ B < W >/8.5/0.01/ R/a/ X\n", {}},
      {"F that leads the next F past an earlier place", " Zeta 1.5\n Final\n Zeta 8.5\n",
       "F/Final/ F/Zeta/ B < W >/8.5/0.01/ R/a/ X\n", {}},
      {"F on the same line before the next F", " x = 1 y = 2\n", "F/y/ F/=/ B < W >/2/0/ R/a/ X\n", {}},
      {"a label, then what follows it", " Total: 5 = 5\n", "F/Total:/ F/=/ B < W >/5/0/ R/a/ X\n", {}},
      {"F, then the field shown", " Total time = 1.5\n", "F/Total time =/ B < W ? R/a/ X\n", {"reported with no checks"}},
      {"a text that ends with a blank and a letter, then a blank", " Flags T F\n", "F/Flags/ B < +3 =/T F/ R/a/ X\n", {}},
      {"F, then a move, then F", " Header\n Zeta 8.5\n", "F/Header/ N1 F/Zeta/ B < W >/8.5/0.01/ R/a/ X\n", {}},
  };
  // The rows share one test body, so a failed ASSERT ends the whole table and the rows after it do
  // not run. A failed EXPECT lets the loop go on.
  for (const LintCase& c : cases) {
    // Puts the row's name into the failure messages of this pass, since the lines reported are the
    // same for all rows.
    SCOPED_TRACE(c.name);
    const WatchedRun r = watch_run(c.test, c.instructions);
    // A quiet row compares the whole text with the empty string, so a finding of another kind
    // fails it too. The continue also keeps such a row away from front() below, which needs at
    // least one finding.
    if (c.says.empty()) {
      EXPECT_EQ(r.text(), "");
      continue;
    }
    // Calling front() on an empty vector is undefined, so the test has to stop here when nothing
    // was found.
    ASSERT_FALSE(r.findings.empty());
    // Only the first finding has to be a warning. A row may bring more findings after it, and
    // their severity is not looked at.
    EXPECT_EQ(r.findings.front().severity, Severity::kWarning);
    const std::string all = r.text();
    // Each string is searched from the start of the joined text, so their order does not matter
    // and they may come from different findings. Order is tested in TheCauseFirst.
    for (const std::string& said : c.says) EXPECT_NE(all.find(said), std::string::npos) << said << "\n" << all;
  }
}

// Three mistakes in one run: a word read as false, an integer tolerance above its target, and an F
// with no check before R. Places count lines and columns from 1, in the instruction file and not
// in the test file.
TEST(ExplainLint, TheWarningsPointAtTheirCommands) {
  const WatchedRun r = watch_run(" Status: FAILED\n Sum = 1400\n",
                                 "F/Status:/ B < W >/0/0/\n  F/Sum =/ B < W >/1400/2000/ P0 F/Sum/ R/a/ X\n");
  // The lines below index the findings 0 to 2, so a different count must end the test first.
  ASSERT_EQ(r.findings.size(), 3u) << r.text();
  EXPECT_EQ(r.findings[0].place.line, 1);
  EXPECT_EQ(r.findings[0].place.column, 18);
  EXPECT_EQ(r.findings[1].place.line, 2);
  EXPECT_EQ(r.findings[1].place.column, 18);
  EXPECT_EQ(r.findings[2].place.column, 34);
  EXPECT_EQ(r.tally.warnings, 3);
  EXPECT_EQ(exit_status(r.tally), ExitStatus::kPass);  // warnings alone do not change the status
}

// When several findings share a command, the one that explains the others comes first.
TEST(ExplainLint, TheCauseFirst) {
  // in_order holds texts that must appear one after the other, the cause before its effects. never
  // holds a text that must not appear at all, such as the guess that a line reads like a remark
  // when a missing delimiter already explains it. In the third row >/8.5/0.1 R/ fills columns
  // 18-29, hence the rest of the line starting at column 30.
  const struct {
    const char* name;
    std::string test;
    std::string instructions;
    std::vector<std::string> in_order;
    std::string never;
  } cases[] = {
      {"a missing delimiter, then what the rest of the line did", " Zeta is 0.85E+01\n",
       "F/Zeta is/ B < W =/0.85E+01\nR/a/ X\n",
       {"= has no closing delimiter", "check failed", "benchmark 'a' FAILED"}, "reads like a remark"},
      {"a word, then the failed check", " Total time: 12.47\n", "F/Total/ B < W >/12.47/0.01/ R/a/ X\n",
       {"compared a word as a number", "check failed: the value -1"}, ""},
      {"a tolerance that swallowed the report", " Zeta is 8.5\n", "F/Zeta is/ B < W >/8.5/0.1 R/a/ X\n",
       {">/8.5/0.1 R/ lacks a closing delimiter: its tolerance ends in ' R', and the / meant to open R's text",
        "so R did not run, and the rest of the line, from column 30, ran as commands", "write >/8.5/0.1/ R/...",
        "in no report"},
       "reads like a remark"},
      {"a text that swallowed the report", " Status OK\n", "F/Status/ B < W =/OK R/a/ X\n",
       {"=/OK R/ lacks a closing delimiter: its text ends in ' R'", "check failed"}, "reads like a remark"},
      {"a remark before the missing delimiter is still told", " Zeta is 8.5\n",
       "N1 hi F/Zeta is B < W\nR/a/ X\n", {"F has no closing delimiter", "reads like a remark"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WatchedRun r = watch_run(c.test, c.instructions);
    const std::string text = r.text();
    // Where the next search starts. It moves past each text found, so the texts must follow each
    // other without overlapping.
    std::size_t at = 0;
    for (const std::string& said : c.in_order) {
      const std::size_t found = text.find(said, at);
      // This has to stop the test and not merely note the failure. Adding the 12 characters of
      // "check failed" to npos would wrap round to 11, and the next search would start near the
      // beginning again.
      ASSERT_NE(found, std::string::npos) << said << "\n" << text;
      at = found + said.size();
    }
    // An empty text is found at position 0 of any string, so without this condition the rows that
    // forbid nothing would fail.
    if (!c.never.empty()) {
      EXPECT_EQ(text.find(c.never), std::string::npos) << text;
    }
  }
}

// The first run is the one watched, and the other two are known-good runs to compare it with.
// Time, Date and Threads each vary beyond what their check allows, while Zeta is the same in all
// three and must bring no finding.
TEST(ExplainAlso, ValuesThatVaryBetweenKnownGoodRunsAreMeasurements) {
  const std::string run1 = " Time = 1.85\n Zeta = 8.59\n Date = 27 Jun\n Threads = 1\n";
  const std::string run2 = " Time = 1.88\n Zeta = 8.59\n Date = 28 Jun\n Threads = 1\n";
  const std::string run3 = " Time = 2.31\n Zeta = 8.59\n Date = 27 Jun\n Threads = 4\n";
  // One check to a line, so that the line of a finding tells which value it is about.
  const std::string ins =
      "F/Time =/ B < W >/1.85/0.1/\nF/Zeta =/ B < W >/8.59/0.001/\nF/Date =/ B < W =/27/\n"
      "F/Threads =/ B < W >/1/0/\nR/a/ X\n";
  // Time is 1.85 here, 1.88 in run2 and 2.31 in run3. The first difference, 0.03, is within the
  // tolerance 0.1, so only the 0.46 of run3 makes the finding.
  const WatchedRun r = watch_run(run1, ins, {}, {run2, run3});
  const std::string text = r.text();
  ASSERT_EQ(r.findings.size(), 3u) << text;
  EXPECT_EQ(r.findings[0].place.line, 1);
  EXPECT_NE(r.findings[0].message.find("differs between the known-good runs by 0.46, not less than the tolerance 0.1 "
                                       "(1.85 in this run, 2.31 in '"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("fails on the known-good run '"), std::string::npos) << text;
  EXPECT_EQ(r.findings[1].place.line, 3);
  EXPECT_NE(r.findings[1].message.find("a text that varies"), std::string::npos) << text;
  // The 28 comes from run2. In run3 the date is 27 again, so one run that differs is enough for
  // the finding.
  EXPECT_NE(r.findings[1].message.find("the field is '28'"), std::string::npos) << text;
  EXPECT_EQ(r.findings[2].place.line, 4);
  // Threads is 1 in this run and 4 in run3. With a tolerance of 0 a whole-number difference of 3
  // is told as "more than", where the time above is told as "not less than".
  EXPECT_NE(r.findings[2].message.find("by 3, more than the tolerance 0"), std::string::npos) << text;
  // Two runs within the tolerance of each other: quiet, though the values differ.
  EXPECT_EQ(watch_run(run1, "F/Time =/ B < W >/1.86/0.1/ R/a/ X\n", {}, {run2}).text(), "");
}

// The main run passes both checks, but the known-good run has Err where the instructions look for
// Error. The finding is a warning, as the trouble lies in the other run.
TEST(ExplainAlso, AKnownGoodRunTheInstructionsDoNotFit) {
  const std::string ins = "F/Zeta =/ B < W >/8.59/0.001/ F/Error =/ B < W >/0.0/1.0E-9/ R/a/ X\n";
  const WatchedRun r = watch_run(" Zeta = 8.59\n Error = 1.0E-12\n", ins, {}, {" Zeta = 8.59\n Err = 1.0E-12\n"});
  ASSERT_EQ(r.findings.size(), 1u) << r.text();
  EXPECT_EQ(r.findings[0].severity, Severity::kWarning);
  // F/Zeta =/ fills columns 1-9 and its > check 17-29, so the second F stands at 31.
  EXPECT_EQ(r.findings[0].place.column, 31);
  EXPECT_NE(r.findings[0].message.find("on the known-good run '"), std::string::npos);
  EXPECT_NE(r.findings[0].message.find("F/Error =/ did not find 'Error ='"), std::string::npos);
  EXPECT_TRUE(r.findings[0].shown.empty());  // its lines are another file's
  // Where the main run stops as well, its own error says it once.
  const WatchedRun both = watch_run(" Zeta = 8.59\n", ins, {}, {" Zeta = 8.59\n"});
  // Both runs lack the Error line, yet there is one finding and not two. Its severity is the error
  // of the main run, not the warning that a known-good run would get.
  ASSERT_EQ(both.findings.size(), 1u) << both.text();
  EXPECT_EQ(both.findings[0].severity, Severity::kError);
}

}  // namespace
}  // namespace explain
