// Logs holding several benchmarks: where each one starts, its name, and one R per benchmark in
// the draft, so that a wrong result fails its own benchmark only.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "draft/suite.h"
#include "draft_helpers.h"
#include "support/temp_dir.h"
#include "validate.h"

namespace drafttest {
namespace {

// The lines of `text` at which SuiteScan sees a benchmark start, each with the name of the one
// it ends, and the name of the last.
std::string starts_of(const std::vector<std::string>& lines) {
  draft::SuiteScan scan;
  std::string seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (scan.starts_benchmark(lines[i])) seen += std::to_string(i) + ":" + scan.finished_name() + " ";
  }
  return seen + "last:" + scan.current_name();
}

std::vector<std::string> with_filler(std::vector<std::string> banners, int filler) {
  std::vector<std::string> lines;
  for (const std::string& b : banners) {
    lines.push_back(b);
    for (int i = 0; i < filler; ++i) lines.push_back(" step " + std::to_string(i) + " residual 1.5E-3");
  }
  return lines;
}

TEST(DraftSuite, ABannerComingAgainWithOneWordChangedStartsTheNextBenchmark) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* starts;
  };
  const int n = static_cast<int>(draft::kMinBenchmarkLines);
  const std::vector<Case> cases = {
      {"three programs", with_filler({" Suite 3.3 - BT Benchmark", " Suite 3.3 - CG Benchmark", " Suite 3.3 - EP Benchmark"}, n),
       "9:BT 18:CG last:EP"},
      {"the name first, spacing apart", with_filler({"alpha run  of the suite", "beta   run of the suite"}, n),
       "9:alpha last:beta"},
      {"preamble before the first banner",
       [&] {
         std::vector<std::string> l = with_filler({" Suite - BT Benchmark", " Suite - CG Benchmark"}, n);
         l.insert(l.begin(), {"", "42"});
         return l;
       }(),
       "11:BT last:CG"},
      {"one benchmark", with_filler({" Suite 3.3 - BT Benchmark"}, 3 * n), "last:"},
      {"repeated too soon", with_filler({" Suite - BT Benchmark", " Suite - CG Benchmark"}, n - 2), "last:"},
      {"repeated unchanged", with_filler({" Suite - BT Benchmark", " Suite - BT Benchmark"}, n), "last:"},
      {"two words changed", with_filler({" Suite - BT Benchmark", " Suite - CG Program"}, n), "last:"},
      {"a number changed", with_filler({" Suite - BT 1", " Suite - BT 2"}, n), "last:"},
      {"a later word changed at another place", with_filler({" A - BT x", " A - CG x", " A - BT y"}, n), "9:BT last:CG"},
  };
  for (const Case& c : cases) EXPECT_EQ(starts_of(c.lines), c.starts) << c.what;
}

// One benchmark of a made-up suite: its banner, timings that vary, results that do not.
std::string benchmark(std::mt19937& rng, const std::string& name, const std::string& result) {
  auto timing = [&] { return std::to_string(1 + rng() % 90) + "." + std::to_string(10 + rng() % 89); };
  std::string out = "\n Made-up Suite (v3.3) - " + name + " Benchmark\n\n";
  out += " Size:  64 x 64 x 64\n Iterations:  20\n\n";
  for (int i = 1; i <= 3; ++i) out += " Iteration " + std::to_string(i) + "  time " + timing() + "\n";
  out += " Result =  " + result + "\n Verification    =               SUCCESSFUL\n";
  out += " Time in seconds =  " + timing() + "\n " + name + " Benchmark Completed.\n";
  return out;
}

std::string suite_log(unsigned seed, const std::string& beta_result = "0.1234567890123E+02") {
  std::mt19937 rng(seed);
  return benchmark(rng, "ALPHA", "0.5551234567891E-03") + benchmark(rng, "BETA", beta_result) +
         benchmark(rng, "GAMMA", "0.9876543210987E+01");
}

TEST(DraftSuite, EachBenchmarkOfALogGetsItsOwnReport) {
  testsupport::TempDir dir;
  const Drafted d = draft_from(dir, {suite_log(1), suite_log(2)});
  ASSERT_EQ(d.result.status, draft::DraftStatus::kDone);
  EXPECT_NE(d.text.find("\nR/ALPHA/\n"), std::string::npos) << d.text;
  EXPECT_NE(d.text.find("\nR/BETA/\n"), std::string::npos) << d.text;
  EXPECT_NE(d.text.find("\nR/GAMMA/\nX\n"), std::string::npos) << d.text;

  const Verdict good = validate(dir, suite_log(3), d.text);
  EXPECT_EQ(good.status, 0) << good.report;
  for (const char* name : {"ALPHA PASSED", "BETA PASSED", "GAMMA PASSED"}) {
    EXPECT_NE(good.report.find(name), std::string::npos) << name << "\n" << good.report;
  }
  const Verdict changed = validate(dir, suite_log(4, "0.1234567891123E+02"), d.text);
  for (const char* name : {"ALPHA PASSED", "BETA FAILED", "GAMMA PASSED"}) {
    EXPECT_NE(changed.report.find(name), std::string::npos) << name << "\n" << changed.report;
  }
}

TEST(DraftSuite, AGivenNameKeepsOneBenchmark) {
  testsupport::TempDir dir;
  draft::Options o;
  o.name = "nightly";
  const Drafted d = draft_from(dir, {suite_log(1), suite_log(2)}, o);
  ASSERT_EQ(d.result.status, draft::DraftStatus::kDone);
  std::size_t reports = 0;
  for (std::size_t at = d.text.find("\nR"); at != std::string::npos; at = d.text.find("\nR", at + 1)) ++reports;
  EXPECT_EQ(reports, 1u) << d.text;
  EXPECT_NE(d.text.find("\nR/nightly/\nX\n"), std::string::npos) << d.text;
}

}  // namespace
}  // namespace drafttest
