// The pure helpers: full-precision numbers, loose matching, the lexical checks of an instruction
// line, and the exit status.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>

#include "engine/engine.h"
#include "explain/near_match.h"
#include "explain/number_text.h"
#include "explain/remarks.h"
#include "explain/summary.h"
#include "support/temp_dir.h"

namespace explain {
namespace {

TEST(ExplainNumbers, ShortestTextReadsBackAsTheSameDouble) {
  std::mt19937_64 random(12);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = random();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    const std::string text = shortest(x);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_TRUE(back == x) << text;
  }
  EXPECT_EQ(shortest(8.5971775079), "8.5971775079");
  EXPECT_EQ(shortest(1e-10), "1e-10");
  EXPECT_EQ(shortest(engine::round_half_away(0.0)), "0");  // the rounded zero tolerance is -0
}

TEST(ExplainNumbers, RoundingAndFractions) {
  EXPECT_EQ(engine::round_half_away(2.5), 3);
  EXPECT_EQ(engine::round_half_away(-2.5), -3);
  EXPECT_EQ(engine::round_half_away(0.4), 0);
  EXPECT_TRUE(has_fraction(1e-10));
  EXPECT_FALSE(has_fraction(100.0));
  EXPECT_FALSE(has_fraction(1e300));
}

TEST(ExplainNearMatch, CaseAndBlankRuns) {
  const struct {
    std::string_view line;
    int32_t from;
    std::string_view text;
    int32_t column, length;
    bool case_differs, blanks_differ;
  } cases[] = {
      {" Zeta is  1.0", 1, "zeta is", 2, 7, true, false},
      {" Zeta   is 1.0", 1, "Zeta is", 2, 9, false, true},
      {" zeta   is 1.0", 1, "Zeta  is", 2, 9, true, true},
      {"Time = 1", 1, "time  =", 1, 6, true, true},
  };
  for (const auto& c : cases) {
    const auto m = find_loosely(c.line, c.from, c.text);
    ASSERT_TRUE(m) << c.line;
    EXPECT_EQ(m->column, c.column) << c.line;
    EXPECT_EQ(m->length, c.length) << c.line;
    EXPECT_EQ(m->case_differs, c.case_differs) << c.line;
    EXPECT_EQ(m->blanks_differ, c.blanks_differ) << c.line;
  }
  EXPECT_FALSE(find_loosely(" Zeta is", 3, "zeta"));  // before the start column
  EXPECT_FALSE(find_loosely(" Zeta is", 1, "beta"));
  EXPECT_FALSE(find_loosely("", 1, "a"));
}

TEST(ExplainNearMatch, LooksBackForExactAndAheadForNear) {
  testsupport::TempDir dir;
  const std::string path = dir.write("t.txt", "Result A\nresult b\nnothing\nRESULT c\r\n");
  // Searching "Result" from line 2, column 1: the exact one stands on line 1, a near one on line 2.
  SearchStory s = look_around(path, 2, 1, "Result");
  EXPECT_EQ(s.start_line, "result b");
  ASSERT_TRUE(s.exact_before);
  EXPECT_EQ(s.exact_before->line, 1);
  EXPECT_EQ(s.exact_before->column, 1);
  ASSERT_TRUE(s.near_after);
  EXPECT_EQ(s.near_after->line, 2);
  // From line 2, column 2: the near match on line 2 is passed; line 4's carriage return is no part of it.
  s = look_around(path, 2, 2, "Result c");
  ASSERT_TRUE(s.near_after);
  EXPECT_EQ(s.near_after->line, 4);
  EXPECT_EQ(s.near_after->line_text, "RESULT c");
  EXPECT_FALSE(s.exact_before);
  // Before any line was read the search starts at line 1, column 1.
  s = look_around(path, 0, 0, "nothing");
  EXPECT_FALSE(s.exact_before);
  ASSERT_TRUE(s.near_after);
  EXPECT_EQ(s.near_after->line, 3);
}

std::vector<Covered> cover(std::initializer_list<Covered> c) { return c; }

TEST(ExplainRemarks, LinesWhoseCharactersAllRanAreQuiet) {
  EXPECT_FALSE(check_instruction_line("N1 F/Time =/ B < W", cover({{1, 2, 'N'}, {4, 12, 'F'}, {14, 14, 'B'}, {16, 16, '<'}, {18, 18, 'W'}}),
                                      INT32_MAX));
  // Skipped characters that are no letters: not a remark.
  EXPECT_FALSE(check_instruction_line("N1 ; ;", cover({{1, 2, 'N'}}), INT32_MAX));
  // A comment after the commands.
  EXPECT_FALSE(check_instruction_line("N1 ! read the header", cover({{1, 2, 'N'}}), INT32_MAX));
  // Letters after the column where the run ended were never read.
  EXPECT_FALSE(check_instruction_line("N1 X then words", cover({{1, 2, 'N'}, {4, 4, 'X'}}), 4));
  // A line where no command ran.
  EXPECT_FALSE(check_instruction_line("zzz", {}, INT32_MAX));
}

TEST(ExplainRemarks, RemarksAndSkippedCounts) {
  // "# NPB CG: ..." : '#', N, P, B ran; C, G and the rest were skipped.
  auto r = check_instruction_line("# NPB CG", cover({{1, 1, '#'}, {3, 3, 'N'}, {4, 4, 'P'}, {5, 5, 'B'}}), INT32_MAX);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->column, 1);
  EXPECT_NE(r->message.find("'#' is a command"), std::string::npos) << r->message;
  EXPECT_NE(r->message.find("N (column 3), P (column 4), B (column 5)"), std::string::npos) << r->message;

  r = check_instruction_line("  N2 skip", cover({{3, 4, 'N'}, {8, 8, 'P'}}), INT32_MAX);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->column, 3);
  EXPECT_EQ(r->message.find("'#'"), std::string::npos);

  // "N 3": the digit after the blank is skipped, N repeats the previous count.
  r = check_instruction_line("N 3 W", cover({{1, 1, 'N'}, {5, 5, 'W'}}), INT32_MAX);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->column, 3);
  EXPECT_NE(r->message.find("'3'"), std::string::npos);
  EXPECT_NE(r->note.find("N3"), std::string::npos);
  // "N2 3": N had its count; the 3 is a stray digit, not a count written apart.
  EXPECT_FALSE(check_instruction_line("N2 3", cover({{1, 2, 'N'}}), INT32_MAX));
}

TEST(ExplainSummary, ExitStatus) {
  const auto with = [](auto change) {
    Tally t;
    t.ending = RunEnding::kReachedX;
    t.benchmarks_passed = 1;
    t.checks_passed = 3;
    change(t);
    return exit_status(t);
  };
  EXPECT_EQ(with([](Tally&) {}), ExitStatus::kPass);
  EXPECT_EQ(with([](Tally& t) { t.warnings = 5; }), ExitStatus::kPass);  // warnings alone
  EXPECT_EQ(with([](Tally& t) { t.checks_failed = 1; }), ExitStatus::kFail);
  EXPECT_EQ(with([](Tally& t) { t.benchmarks_failed = 1; }), ExitStatus::kFail);
  EXPECT_EQ(with([](Tally& t) { t.benchmarks_without_checks = 1; }), ExitStatus::kFail);
  EXPECT_EQ(with([](Tally& t) { t.unreported_checks = 1; }), ExitStatus::kFail);
  EXPECT_EQ(with([](Tally& t) { t.checks_passed = 0; t.benchmarks_passed = 0; }), ExitStatus::kFail);
  for (RunEnding e : {RunEnding::kErrorStop, RunEnding::kFailure, RunEnding::kCannotStart, RunEnding::kNotEnded}) {
    EXPECT_EQ(with([e](Tally& t) { t.ending = e; }), ExitStatus::kTrouble);
  }
}

TEST(ExplainSummary, Line) {
  Tally t;
  t.ending = RunEnding::kReachedX;
  t.benchmarks_passed = 1;
  t.benchmarks_failed = 2;
  t.checks_passed = 1;
  t.checks_failed = 3;
  t.warnings = 1;
  EXPECT_EQ(summary_line(t), "1 benchmark passed, 2 failed; 1 check passed, 3 failed; 1 warning; the run reached X");
  t.benchmarks_without_checks = 1;
  t.unreported_checks = 2;
  t.ending = RunEnding::kErrorStop;
  EXPECT_EQ(summary_line(t),
            "1 benchmark passed, 2 failed, 1 without checks; 1 check passed, 3 failed, 2 in no report; 1 warning; "
            "the run stopped at an error");
}

}  // namespace
}  // namespace explain
