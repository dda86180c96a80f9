// Coverage: which words of a line are numbers, and which numbers of a benchmark's lines no check
// read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "explain/coverage.h"
#include "textio/numread.h"
#include "watched_run.h"

namespace explain {
namespace {

// Cuts the text of each field out of the line. Columns count from 1 and last is inclusive: in
// "1.5," the field has first 1 and last 3, which gives substr(0, 3). The 7 is an arbitrary line
// number that must come back in each span.
std::vector<std::string> number_texts(std::string_view line) {
  std::vector<std::string> texts;
  for (const FieldSpan& f : number_fields(line, 7)) {
    EXPECT_EQ(f.line, 7);
    texts.emplace_back(line.substr(static_cast<std::size_t>(f.first - 1), static_cast<std::size_t>(f.last - f.first + 1)));
  }
  return texts;
}

TEST(ExplainCoverage, NumbersOfALine) {
  using V = std::vector<std::string>;
  // Exponents may use D or have no letter at all, as in 1.0+5. A number may follow '=', ':' or '('
  // but not '['. The row with no numbers holds words that only contain digits, such as units,
  // versions, percentages, fractions and grouped thousands, and signs or points standing alone.
  const struct {
    std::string_view line;
    V numbers;
  } cases[] = {
      {" Zeta is     0.8597177507865E+01", {"0.8597177507865E+01"}},
      {" Time in seconds =   1.85   x  6140517.  -3 +.5", {"1.85", "6140517.", "-3", "+.5"}},
      {"  4   5.546087004964D+02  1.0+5", {"4", "5.546087004964D+02", "1.0+5"}},
      {"time=1.85 N:64 (3, 4) [7]", {"1.85", "64", "3", "4"}},
      {"12.5s 3.3.1 x86 WC23C2C4 cg.B.x-1 T .true. 12.5% 1,234.5 3/4 - . +", {}},
      {"", {}},
      {"1.5,", {"1.5"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(number_texts(c.line), c.numbers) << c.line;
  }
}

// Property: every field found reads as a number with the validator's reader, and stands between
// separators or after a punctuation mark.
TEST(ExplainCoverage, EveryFieldFoundReadsAsANumber) {
  const std::string_view pieces[] = {"1", "2.5", "-", "+", ".", "E", "d", "x", "=", ",", ")", "(", " ", "  ", "T", "/", "%"};
  uint64_t state = 7;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    for (int k = 0; k < 10; ++k) {
      // A linear congruential step that wraps modulo 2^64, which unsigned arithmetic permits. The
      // draw uses the high bits because the low bits of such a generator repeat after short
      // periods. The fixed seed makes a failing line reproducible.
      state = state * 6364136223846793005u + 1442695040888963407u;
      line += pieces[(state >> 33) % std::size(pieces)];
    }
    for (const FieldSpan& f : number_fields(line, 1)) {
      const std::string text = line.substr(static_cast<std::size_t>(f.first - 1), static_cast<std::size_t>(f.last - f.first + 1));
      // Reading a null value can succeed without storing anything, so the NaN put here would
      // survive and the isnan check below would catch it.
      double value = std::nan("");
      ASSERT_EQ(textio::read_real(text, value), textio::NumStatus::kOk) << line << " / " << text;
      ASSERT_FALSE(std::isnan(value)) << line;
      // As last counts from 1, it is also the zero-based index of the character after the field.
      // The end-of-line test must come first, since there is no such character there.
      ASSERT_TRUE(f.last == static_cast<int32_t>(line.size()) || line[static_cast<std::size_t>(f.last)] == ' ' ||
                  line[static_cast<std::size_t>(f.last)] == ',' || line[static_cast<std::size_t>(f.last)] == ')')
          << line << " / " << text;
    }
  }
}

constexpr std::string_view kOutput =
    " Benchmark alpha\n"      // 1
    " Iterations: 15\n"       // 2
    " Zeta is 8.5971 (9)\n"   // 3
    " Error is 1.0E-14\n"     // 4
    " Time = 1.85 s\n"        // 5
    " Status: OK\n"           // 6
    " Benchmark beta 2\n"     // 7
    " Sum = 3 4 5\n";         // 8

TEST(ExplainCoverage, WhatEachBenchmarkLeavesOpen) {
  WatchSetup setup;
  setup.coverage = true;
  const WatchedRun r = watch_run(std::string(kOutput),
                                 "F/Zeta is/ B < W >/8.5971/1.0E-4/ F/Status:/ B < W =/OK/ R/alpha/\n"
                                 "F/Sum =/ B W B < W >/4/0/ R/beta/ R/empty/\n"
                                 "P9 F/Iterations:/ B < W >/15/0/\nX\n",
                                 setup);
  ASSERT_TRUE(r.coverage);
  const Coverage& c = *r.coverage;
  // Three R commands close three benchmarks; the check after the last R makes a fourth, which has
  // no name.
  ASSERT_EQ(c.benchmarks.size(), 4u);
  const BenchmarkCoverage& alpha = c.benchmarks[0];
  EXPECT_EQ(alpha.name, "alpha");
  EXPECT_EQ(alpha.first_line, 3);
  EXPECT_EQ(alpha.last_line, 6);
  EXPECT_EQ(alpha.numbers, 4);  // 8.5971, 9, 1.0E-14, 1.85: the line before the first check is not looked at
  std::vector<std::string> open;
  for (const NumberField& n : alpha.unchecked) open.push_back(std::to_string(n.span.line) + ":" + n.text);
  // 8.5971 is missing because the check read it, which leaves three of the four numbers.
  EXPECT_EQ(open, (std::vector<std::string>{"3:9", "4:1.0E-14", "5:1.85"}));
  // One line: the numbers beside the checked one.
  EXPECT_EQ(c.benchmarks[1].name, "beta");
  EXPECT_EQ(c.benchmarks[1].numbers, 3);
  EXPECT_EQ(c.benchmarks[1].unchecked.size(), 2u);
  // No check, no lines; then the checks after the last R, read after going back.
  EXPECT_EQ(c.benchmarks[2].first_line, 0);
  EXPECT_TRUE(c.benchmarks[2].unchecked.empty());
  EXPECT_EQ(c.benchmarks[3].name, "");
  EXPECT_EQ(c.benchmarks[3].first_line, 2);
  EXPECT_TRUE(c.benchmarks[3].unchecked.empty());
  // The sum over the four benchmarks: 3 + 2 + 0 + 0.
  EXPECT_EQ(c.unchecked, 5);
  EXPECT_EQ(r.tally.unchecked_numbers, 5);
  EXPECT_NE(summary_line(r.tally).find("5 numbers unchecked"), std::string::npos);
}

TEST(ExplainCoverage, ListedOnlyWhenAskedFor) {
  const std::string ins = "F/Zeta is/ B < W >/8.5971/1.0E-4/ R/alpha/ X\n";
  // The 9 on the Zeta line is unread here too, yet without the setting nothing is printed.
  EXPECT_EQ(watch_run(std::string(kOutput), ins).text(), "");
  WatchSetup setup;
  setup.list_unchecked = true;
  const WatchedRun r = watch_run(std::string(kOutput), ins, setup);
  EXPECT_EQ(r.text(),
            "benchmark 'alpha': 1 of 2 numbers on test-file lines 3-3 is read by no check\n"
            "  unchecked: line 3, column 18: '9'\n");
  EXPECT_EQ(r.tally.unchecked_numbers, 1);
}

}  // namespace
}  // namespace explain
