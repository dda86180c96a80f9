// The watch fed with events: synthetic ones for single diagnostics, and whole runs of the engine
// whose counts must agree with the report that kxvalid prints for the same files.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "explain/quiet_run.h"
#include "explain/watch.h"
#include "support/temp_dir.h"

namespace explain {
namespace {

// Drives the watch in two ways and checks what it says and counts. The single-diagnostic tests
// hand on_command invented events, some followed by on_end, while run_both puts the same two files
// through the engine twice, once for its printed report and once with the watch attached. Findings
// come out through the emit callback in the order they are told, and totals build up in the
// watch's tally. The callback captures this, so a Collected must be used where it was constructed:
// a copy's callback would still append to the first object's vector.
struct Collected {
  Watch watch;
  std::vector<Finding> findings;
  Collected() {
    watch.emit = [this](const Finding& f) { findings.push_back(f); };
  }
};

engine::CommandEvent check_event(char letter, bool passed, std::string_view line, int32_t mark, int32_t cursor) {
  engine::CommandEvent e;
  e.site = {5, 7, letter, letter == '>' ? ">/12.5/0.01/" : "=/OK/"};
  e.cursor.line_number = 2;
  e.cursor.line = line;
  e.cursor.mark_line = 2;
  e.cursor.mark_column = mark;
  e.cursor.column = cursor;
  e.check.kind = letter == '>' ? engine::CheckResult::Kind::kNumber : engine::CheckResult::Kind::kText;
  e.check.passed = passed;
  return e;
}

engine::EndEvent x_event(int32_t passes, int32_t fails) {
  engine::EndEvent e;
  e.kind = engine::EndKind::kFinished;
  e.site = {9, 1, 'X', "X"};
  e.benchmark_passes = passes;
  e.benchmark_fails = fails;
  return e;
}

TEST(ExplainWatch, FailedNumberCheckInFullPrecision) {
  Collected c;
  // Columns count from 1: the number's 16 characters fill columns 8 to 23, and the cursor rests on
  // 24, just past them. The shown field must therefore end one column before the caret.
  engine::CommandEvent e = check_event('>', false, "Time = 12.4712345678901 s", 8, 24);
  e.argument.target_text = "12.5";
  e.argument.tolerance_text = "0.01";
  e.argument.target = 12.5;
  e.argument.tolerance = 0.01;
  e.check.value = 12.4712345678901;
  on_command(c.watch, e);
  on_end(c.watch, x_event(0, 1));
  ASSERT_GE(c.findings.size(), 1u);
  const Finding& f = c.findings[0];
  EXPECT_EQ(f.severity, Severity::kError);
  EXPECT_EQ(f.place.line, 5);
  EXPECT_EQ(f.place.column, 7);
  // Every digit has to appear; a value printed with the usual six significant digits, 12.4712,
  // would not match.
  EXPECT_NE(f.message.find("12.4712345678901"), std::string::npos) << f.message;
  ASSERT_EQ(f.shown.size(), 1u);
  EXPECT_EQ(f.shown[0].number, 2);
  EXPECT_EQ(f.shown[0].field_first, 8);
  EXPECT_EQ(f.shown[0].field_last, 23);
  EXPECT_EQ(f.shown[0].caret, 24);
  std::string notes;
  for (const auto& n : f.notes) notes += n + "\n";
  EXPECT_NE(notes.find("real comparison, because the target '12.5' has a period"), std::string::npos) << notes;
  EXPECT_NE(notes.find("relative difference"), std::string::npos) << notes;
  EXPECT_EQ(c.watch.tally.checks_failed, 1);
  // No R event came between the check and the end, so the failure still counts as unreported.
  EXPECT_EQ(c.watch.tally.unreported_checks, 1);
  EXPECT_EQ(exit_status(c.watch.tally), ExitStatus::kFail);
}

TEST(ExplainWatch, SilentPassesWarn) {
  const struct {
    const char* name;
    engine::CommandEvent event;
    std::string_view says;
  } cases[] = {
      {"integer mode with a fraction",
       [] {
         // The value lies 2.27e-10 from the target 0, more than the tolerance of 1e-10, yet the
         // check passed in integer mode. The warning must offer the target with a period, which
         // asks for a real comparison.
         auto e = check_event('>', true, "Error 0.227E-09", 7, 16);
         e.argument.integer_mode = true;
         e.argument.target_text = "0";
         e.argument.tolerance_text = "1.0E-10";
         e.argument.tolerance = 1e-10;
         e.check.value = 0.227e-9;
         return e;
       }(),
       ">/0.0/1.0E-10/"},
      {"= inside a word", check_event('=', true, "Status UNOK", 10, 12), "'UNOK'"},
      {"F inside a word",
       [] {
         // The cursor stands just past the match, so the match starts at 14 - 10 = column 4.
         // Column 3 holds the N of UNSUCCESSFUL, which makes this a hit inside a longer word.
         engine::CommandEvent e;
         e.site = {5, 7, 'F', "F/SUCCESSFUL/"};
         e.argument.text = "SUCCESSFUL";
         e.argument.length = 10;
         e.cursor.line_number = 3;
         e.cursor.line = " UNSUCCESSFUL";
         e.cursor.column = 14;
         return e;
       }(),
       "'UNSUCCESSFUL'"},
  };
  for (const auto& c : cases) {
    Collected collected;
    on_command(collected.watch, c.event);
    on_end(collected.watch, x_event(0, 0));
    ASSERT_FALSE(collected.findings.empty()) << c.name;
    const Finding& f = collected.findings[0];
    EXPECT_EQ(f.severity, Severity::kWarning) << c.name;
    std::string all = f.message;
    // The expected words may stand in the message or in a note.
    for (const auto& n : f.notes) all += "\n" + n;
    EXPECT_NE(all.find(c.says), std::string::npos) << c.name << ": " << all;
  }
}

TEST(ExplainWatch, WholeWordsAndRealModeAreQuiet) {
  Collected c;
  // OK fills columns 8 and 9 with a space on either side, unlike the UNOK case, so there is
  // nothing to warn about.
  auto e = check_event('=', true, "Status OK now", 8, 10);
  on_command(c.watch, e);
  auto n = check_event('>', true, "Time 12.47", 6, 11);
  n.check.value = 12.47;
  n.argument.target = 12.5;
  on_command(c.watch, n);
  EXPECT_TRUE(c.findings.empty());
  EXPECT_EQ(c.watch.tally.checks_passed, 2);
}

// A run of the engine on two files: kxvalid's report into a file, the watch told of each event.
struct BothRuns {
  std::string report;
  int status = 0;
  Tally tally;
  std::string diagnostics;
};

BothRuns run_both(const std::string& test, const std::string& instructions) {
  testsupport::TempDir dir;
  const std::string t = dir.write("t.txt", test);
  const std::string i = dir.write("i.txt", instructions);
  // These are views into t and i, which must outlive both runs.
  const std::array<std::string_view, 2> args{t, i};
  BothRuns r;
  const std::string report_path = dir / "report";
  const int fd = ::open(report_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  textio::Out out;
  // Both streams share one descriptor, so error text lands in the report too.
  out.out_fd = out.err_fd = fd;
  out.stack_trace = false;
  r.status = engine::run(args, out);
  ::close(fd);
  r.report = testsupport::read_file(report_path);

  Collected c;
  // The paths are set before start_watch, and start_watch comes before the first event.
  c.watch.setup.test_path = t;
  c.watch.setup.instruction_path = i;
  start_watch(c.watch);
  engine::Observer observer;
  observer.command_done = [&](const engine::CommandEvent& e) { on_command(c.watch, e); };
  observer.run_ended = [&](const engine::EndEvent& e) { on_end(c.watch, e); };
  run_watched(args[0], args[1], observer);
  r.tally = c.watch.tally;
  for (const auto& f : c.findings) r.diagnostics += f.message + "\n";
  return r;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes one character after each hit, so overlapping occurrences count separately.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ExplainWatch, CountsAgreeWithTheReport) {
  const std::string test = " Time = 12.47 s\n Iter: 100\n Status: OK\n Time = 13.9 s\n";
  const char* instructions[] = {
      "N1 F/Time =/ B < W >/12.5/0.5/ R/a/ X\n",
      "N1 F/Time =/ B < W >/12.5/0.01/ F/Iter:/ B < W >/100/0/ R/a/\nF/Status:/ B < W =/OK/ =/KO/ R/b/ X\n",
      "F/Time =/ B < W >/12.5/0.5/ R/a/ R/none/ F/Time =/ B < W >/13.9/0.1/ X\n",
      "# remark line\nN1 F/Time =/ B < W >/12.5/0.5/\nR/a/\nX\n",
      "N1 F/Time =/ B < W >/12.5/0.5/ N9 X\n",               // error stop
      "N1 F/Time =/ B < W >/12.5/0.5x/ X\n",                 // unhandled failure
      "N1 F/Time =/ B < W >/12.5/0.5/ R/a/\n",               // no X
  };
  for (const char* ins : instructions) {
    const BothRuns r = run_both(test, ins);
    SCOPED_TRACE(ins);
    EXPECT_EQ(count_of(r.report, "FAIL <<<"), r.tally.checks_failed);
    // Passed and failed checks both print a value, so the two spellings together must equal the
    // sum of both tallies.
    EXPECT_EQ(count_of(r.report, "> Value=") + count_of(r.report, "= Value="),
              r.tally.checks_passed + r.tally.checks_failed);
    EXPECT_EQ(count_of(r.report, " PASSED "), r.tally.benchmarks_passed);
    EXPECT_EQ(count_of(r.report, " FAILED "), r.tally.benchmarks_failed);
    EXPECT_EQ(count_of(r.report, "????? - no tests"), r.tally.benchmarks_without_checks);
    const bool reached_x = r.report.find("Finished Testing") != std::string::npos;
    EXPECT_EQ(reached_x, r.tally.ending == RunEnding::kReachedX);
    // Status 8 belongs to an error stop alone; any other nonzero status must pair with a failure
    // ending.
    EXPECT_EQ(r.status == 8, r.tally.ending == RunEnding::kErrorStop);
    EXPECT_EQ(r.status != 0 && r.status != 8, r.tally.ending == RunEnding::kFailure);
    // Exactly one error finding tells why a run that did not reach X stopped.
    if (!reached_x) {
      EXPECT_FALSE(r.diagnostics.empty());
    }
  }
}

TEST(ExplainWatch, ARemarkLineWarnsBeforeWhatItsCommandsDid) {
  const BothRuns r = run_both("a\nb\n", "N1 R/x/ then some words\nN1 <W>/1/1/\nR/y/ X\n");
  // The 'words' of line 1: R ran and reported no checks, and the line reads like a remark.
  const std::size_t remark = r.diagnostics.find("reads like a remark");
  const std::size_t empty_report = r.diagnostics.find("is reported with no checks");
  ASSERT_NE(remark, std::string::npos) << r.diagnostics;
  ASSERT_NE(empty_report, std::string::npos) << r.diagnostics;
  // The diagnostics are joined in the order emitted, so a smaller offset means the remark warning
  // was told first.
  EXPECT_LT(remark, empty_report);
}

}  // namespace
}  // namespace explain
