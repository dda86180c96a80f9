// The promise of a draft, as properties over generated outputs and the bundled examples:
// round trip (every reference passes with every check counted), sensitivity (a checked value
// moved beyond its tolerance, or a checked word changed, fails), robustness (an inserted line
// without label text, and new values in the fields left out, still pass).
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "draft_helpers.h"
#include "textio/numread.h"
#include "support/temp_dir.h"
#include "validate.h"

namespace drafttest {
namespace {

// Numbers in every form the validator reads.
const std::vector<std::string> kNumberForms = {
    "42",     "-7",      "+5",      "007",      "0",        "12.47",   ".5",         "5.",
    "-0.25",  "1.5E3",   "1.5e-3",  "2.5D+01",  "1.0Q2",    "1.5d3",   "1.0+5",      "2.5-3",
    "6140517.", "0.1703428370954E-09", "-1.234567890123e+03", "9.876543210123D+01", "3000000000",
    "1.5,",   "(2.5)",   "time=1.85", "x=-3",   "0.000000e+00", "1e-300", "123456789012345678901",
};
// Words, some of which look like numbers but do not read as one, and words wrapped in colour
// codes and tabs, which a check takes apart from the word.
const std::vector<std::string> kWords = {
    "Time",  "=",   "Iter:", "Size:", "x",     "Mop/s", "total", "12x",  "3*2.5", "2004-05-12",
    "N/A",   "of",  "SUCCESSFUL", "step", "a\tb", "run-3", "--",    "Class", "residual", "Fast",
    "\x1b[1;32mPASSED\x1b[0m", "\tCPU_BW\t", "\x1b[0m\tdone", "\x1b[31mred"};

struct Generator {
  std::mt19937 rng;
  explicit Generator(unsigned seed) : rng(seed) {}

  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); }
  bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }

  std::string blanks() { return std::string(1 + pick(chance(20) ? 12 : 2), ' '); }

  std::string number() {
    if (chance(40)) {
      // A fresh value in a random printf form.
      const double v = std::uniform_real_distribution<double>(-1e4, 1e4)(rng);
      char buf[64];
      static const char* kFormats[] = {"%.3f", "%.6E", "%.12e", "%g", "%.0f"};
      std::snprintf(buf, sizeof buf, kFormats[pick(5)], v);
      return buf;
    }
    return kNumberForms[pick(kNumberForms.size())];
  }

  std::string line() {
    std::string l = chance(50) ? " " : "";
    const std::size_t tokens = 1 + pick(6);
    for (std::size_t i = 0; i < tokens; ++i) {
      if (i > 0) l += blanks();
      l += chance(50) ? number() : kWords[pick(kWords.size())];
    }
    if (chance(5)) l += std::string(1000 + pick(100), ' ') + number() + " " + number();  // beyond 1024
    return l;
  }

  std::string output(std::size_t lines) {
    std::string out;
    for (std::size_t i = 0; i < lines; ++i) out += (chance(10) ? std::string() : line()) + (chance(10) ? "\r\n" : "\n");
    return out;
  }
};

std::string shortest(double v) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

// A text for a number that the validator reads beyond the tolerance of its check.
std::string moved_number(const std::string& original, const draft::CheckedField& f) {
  double v = 0;
  textio::read_real(original, v);
  if (f.integer) return std::to_string(static_cast<long long>(std::llround(v)) + 1);
  return shortest(v + 3 * f.tolerance + std::fabs(v) * 1e-3);
}

void expect_round_trip(const testsupport::TempDir& dir, const std::string& out, const Drafted& d) {
  const Verdict v = validate(dir, out, d.text);
  EXPECT_EQ(v.status, 0) << v.errors << d.text;
  EXPECT_TRUE(v.reached_x) << v.report << d.text;
  EXPECT_FALSE(v.any_fail_line) << v.report << d.text;
  if (d.result.tally.checks > 0) {
    EXPECT_TRUE(v.passed) << v.report;
    EXPECT_EQ(v.tests, d.result.tally.checks) << v.report;
  }
}

draft::Options recording(bool words = false) {
  draft::Options o;
  o.settings.record = true;
  o.settings.words = words;
  return o;
}

TEST(DraftPromise, GeneratedOutputsPassTheirOwnDraftAndFailWhenACheckedFieldChanges) {
  testsupport::TempDir dir;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    Generator g(seed);
    const std::string out = g.output(4 + g.pick(25));
    const bool words = seed % 3 == 0;
    const Drafted d = draft_from(dir, {out}, recording(words));
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + out + "\n---\n" + d.text);
    ASSERT_EQ(d.result.status, draft::DraftStatus::kDone);
    expect_round_trip(dir, out, d);
    ASSERT_EQ(d.result.checked.size(), static_cast<std::size_t>(d.result.tally.checks));

    for (const draft::CheckedField& f : d.result.checked) {
      std::string changed = out;
      const std::string original = out.substr(f.offset, f.length);
      changed.replace(f.offset, f.length, f.number ? moved_number(original, f) : "Z" + original);
      const Verdict v = validate(dir, changed, d.text);
      EXPECT_TRUE(v.failed && v.reached_x) << "changed " << original << " at " << f.offset << "\n" << v.report;
    }
  }
}

TEST(DraftPromise, AnInsertedLineWithoutLabelTextKeepsADraftPassing) {
  testsupport::TempDir dir;
  for (unsigned seed = 100; seed < 130; ++seed) {
    Generator g(seed);
    const std::string out = g.output(6 + g.pick(20));
    const Drafted d = draft_from(dir, {out}, recording());
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + out + "\n---\n" + d.text);
    for (const draft::CheckedField& f : d.result.checked) {
      if (!f.by_label) continue;
      // Before the line of the check: a warning line of characters no label holds.
      const std::size_t line_start = out.rfind('\n', f.offset) == std::string::npos ? 0 : out.rfind('\n', f.offset) + 1;
      std::string changed = out;
      changed.insert(line_start, "## warning: ## ~~ ##\n");
      const Verdict v = validate(dir, changed, d.text);
      EXPECT_TRUE(v.passed && !v.any_fail_line && v.reached_x) << "inserted before " << line_start << "\n" << v.report;
      EXPECT_EQ(v.tests, d.result.tally.checks);
    }
  }
}

// Runs of one generated benchmark: the same lines, where some numbers are timings that every
// run writes differently.
struct Runs {
  std::vector<std::vector<std::string>> lines;  // the pieces of each line; "@" marks a timing
};

Runs generate_runs(Generator& g, std::size_t count) {
  Runs runs;
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<std::string> pieces;
    const std::size_t tokens = 1 + g.pick(5);
    for (std::size_t t = 0; t < tokens; ++t) {
      if (t > 0) pieces.push_back(g.blanks());
      pieces.push_back(g.chance(25) ? "@" : g.chance(50) ? g.number() : kWords[g.pick(kWords.size())]);
    }
    runs.lines.push_back(pieces);
  }
  return runs;
}

std::string write_run(const Runs& runs, Generator& g, double base, const std::vector<std::size_t>& insert_before = {}) {
  std::string out;
  for (std::size_t i = 0; i < runs.lines.size(); ++i) {
    if (std::find(insert_before.begin(), insert_before.end(), i) != insert_before.end()) out += "## ~~ ##\n";
    for (const std::string& piece : runs.lines[i]) {
      if (piece != "@") {
        out += piece;
        continue;
      }
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.3f", base + static_cast<double>(g.pick(1000)) / 100);
      out += buf;
    }
    out += "\n";
  }
  return out;
}

TEST(DraftPromise, GeneratedRunsLeaveOutTheirTimingsAndANewRunPassesWithInsertedLines) {
  testsupport::TempDir dir;
  for (unsigned seed = 200; seed < 230; ++seed) {
    Generator g(seed);
    const Runs runs = generate_runs(g, 3 + g.pick(15));
    const std::string a = write_run(runs, g, 1);
    const std::string b = write_run(runs, g, 20);  // every timing differs from a's
    const Drafted d = draft_from(dir, {a, b}, recording());
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + a + "---\n" + b + "---\n" + d.text);
    ASSERT_EQ(d.result.status, draft::DraftStatus::kDone);
    expect_round_trip(dir, a, d);
    expect_round_trip(dir, b, d);

    // The lines reached by a label, by their number in a.
    std::vector<std::size_t> labelled;
    for (const draft::CheckedField& f : d.result.checked) {
      if (f.by_label) labelled.push_back(static_cast<std::size_t>(std::count(a.begin(), a.begin() + static_cast<long>(f.offset), '\n')));
    }
    const std::string c = write_run(runs, g, 50, labelled);
    const Verdict v = validate(dir, c, d.text);
    EXPECT_TRUE((v.passed || d.result.tally.checks == 0) && !v.any_fail_line && v.reached_x) << c << v.report;
    if (d.result.tally.checks > 0) {
      EXPECT_EQ(v.tests, d.result.tally.checks);
    }

    // Each checked number moved beyond its tolerance in a fails.
    for (const draft::CheckedField& f : d.result.checked) {
      std::string changed = a;
      changed.replace(f.offset, f.length, moved_number(a.substr(f.offset, f.length), f));
      EXPECT_TRUE(validate(dir, changed, d.text).failed) << a.substr(f.offset, f.length);
    }
  }
}

// Runs of one benchmark: the same results, other timings.
std::string run_of(const std::vector<std::string>& timings, unsigned run) {
  std::string out = " Benchmark heat, class A\n Iterations    =      1000\n";
  out += " Started on node" + std::to_string(run) + "\n";  // a word with digits that differs
  out += " Time in seconds =   " + timings[0] + "\n";
  out += " Final residual  :   0.1703428370954E-09\n";
  out += " Mop/s total =  " + timings[1] + "   Threads = 4\n";
  if (run == 2) out += " Warning: node slow\n";  // a line in one run only
  out += " Checksum  =  5.546087004964D+02   time=" + timings[2] + "\n";
  out += " Verification    =     SUCCESSFUL\n";
  return out;
}

TEST(DraftPromise, SeveralRunsLeaveOutWhatVariesAndCheckTheRest) {
  testsupport::TempDir dir;
  const std::string a = run_of({"12.47", "1523.78", "0.53"}, 1);
  const std::string b = run_of({"13.02", "1498.10", "0.61"}, 2);
  const Drafted d = draft_from(dir, {a, b}, recording());
  SCOPED_TRACE(d.text);
  ASSERT_EQ(d.result.status, draft::DraftStatus::kDone);
  expect_round_trip(dir, a, d);
  expect_round_trip(dir, b, d);
  // The timings are measurements by their labels, the thread count configuration: left out
  // with the reason, whether they vary or not.
  EXPECT_EQ(d.result.tally.varying, 0);
  EXPECT_EQ(d.result.tally.left_out, 4);
  EXPECT_NE(d.text.find("!   measurement: 12.47 (field 5, label \"time in seconds\")"), std::string::npos);
  EXPECT_NE(d.text.find("!   configuration: 4 (field 7, label \"threads\")"), std::string::npos);
  EXPECT_EQ(d.text.find("node"), std::string::npos);
  EXPECT_EQ(d.text.find("Warning"), std::string::npos);
  EXPECT_EQ(d.result.tally.checks, 4);  // iterations, residual, checksum, the verdict
  EXPECT_NE(d.text.find("F/Verification    =/ B < W =/SUCCESSFUL/"), std::string::npos);

  // A third run with other timings, another step word and an extra line passes too.
  std::string c = run_of({"99.5", "7.25", "1.5e+01"}, 3);
  c.insert(c.find(" Final"), " Note: ## ~~\n");
  const Verdict v = validate(dir, c, d.text);
  EXPECT_TRUE(v.passed && !v.any_fail_line) << v.report;
  EXPECT_EQ(v.tests, 4);
}

TEST(DraftPromise, ALineWhoseWordsDifferIsMatchedAndOnlyItsConstantFieldsAreChecked) {
  testsupport::TempDir dir;
  const std::string a = "Bench\nRun on Mon Mar 6 host alpha: 12 cells\nDone 1.505\n";
  const std::string b = "Bench\nRun on Tue Mar 7 host beta: 12 cells\nDone 1.505\n";
  const Drafted d = draft_from(dir, {a, b}, recording());
  SCOPED_TRACE(d.text);
  EXPECT_EQ(d.result.tally.checks, 2);
  EXPECT_EQ(d.result.tally.varying, 0);
  // The host differs: the label is the word before it, and the cursor hops over it. The date
  // is left out as one.
  EXPECT_NE(d.text.find("\nF/host/ B W B < W >/12/0/\n"), std::string::npos);
  EXPECT_NE(d.text.find("!   date: Mon Mar 6 (fields 3-5)\n"), std::string::npos);
  EXPECT_NE(d.text.find("!   differs: alpha:, beta: (field 7)\n"), std::string::npos);
  for (const std::string* out : {&a, &b}) expect_round_trip(dir, *out, d);
  const Verdict v = validate(dir, "Bench\nRun on Wed Mar 8 host gamma: 12 cells\nDone 1.505\n", d.text);
  EXPECT_TRUE(v.passed) << v.report;
}

TEST(DraftPromise, AValueThatDiffersWithinTheToleranceIsCheckedAndLetsEveryRunPass) {
  testsupport::TempDir dir;
  const std::string a = " Energy = 1.00000000\n Count = 7\n";
  const std::string b = " Energy = 1.00000040\n Count = 7\n";
  const std::string c = " Energy = 0.99999990\n Count = 7\n";
  const Drafted d = draft_from(dir, {a, b, c}, recording());
  SCOPED_TRACE(d.text);
  EXPECT_EQ(d.result.tally.checks, 2);
  EXPECT_EQ(d.result.tally.varying, 0);
  for (const std::string* out : {&a, &b, &c}) expect_round_trip(dir, *out, d);
}

TEST(DraftPromise, BundledExamplesRoundTripAndFailOnEveryChangedNumber) {
  testsupport::TempDir dir;
  for (const char* name : {"alpha/alpha.out", "suite/suite.out"}) {
    const std::string out = testsupport::read_file(std::string(KXVALID_SOURCE_DIR) + "/examples/" + name);
    for (bool words : {false, true}) {
      // Everything checked, measurements and dates too, so that every field is tried.
      draft::Options o = recording(words);
      o.settings.check_kinds = ~0u;
      const Drafted d = draft_from(dir, {out}, o);
      SCOPED_TRACE(std::string(name) + (words ? " --words\n" : "\n") + d.text);
      EXPECT_GT(d.result.tally.checks, 0);
      expect_round_trip(dir, out, d);
      for (const draft::CheckedField& f : d.result.checked) {
        std::string changed = out;
        const std::string original = out.substr(f.offset, f.length);
        changed.replace(f.offset, f.length, f.number ? moved_number(original, f) : "Z" + original);
        EXPECT_TRUE(validate(dir, changed, d.text).failed) << original;
      }
    }
  }
}

TEST(DraftPromise, ReferencesTheFuzzTargetFoundFailingTheirDraftNowRoundTrip) {
  // Found by fuzz_draft, minimized: lone carriage returns around a short line, one byte above
  // 127. An earlier drafter wrote a check that failed on this very reference.
  testsupport::TempDir dir;
  const std::string out = "/\r\r\n\r \xeb";
  for (bool words : {false, true}) {
    draft::Options o;
    o.settings.words = words;
    const Drafted d = draft_from(dir, {out}, o);
    SCOPED_TRACE(std::string(words ? "--words\n" : "\n") + d.text);
    ASSERT_EQ(d.result.status, draft::DraftStatus::kDone);
    expect_round_trip(dir, out, d);
  }
}

}  // namespace
}  // namespace drafttest
