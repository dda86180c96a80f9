// What a draft makes of each value: its printed precision and the tolerance that fits it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "draft/number_text.h"
#include "draft/tolerance.h"
#include "draft_helpers.h"
#include "support/temp_dir.h"
#include "validate.h"

namespace drafttest {
namespace {

TEST(DraftValues, ThePrintedFormGivesTheStepOfTheLastDigitAndTheSignificantDigits) {
  const struct {
    const char* text;
    double step;
    int digits;
    bool whole_with_period;
  } cases[] = {
      {"42", 1, 2, false},          {"12.47", 0.01, 4, false},      {"-0.00123", 1e-5, 3, false},
      {"843345606.", 1, 9, true},   {"0.1261126592633E+04", 1e-9, 13, false},
      {"2.5D+01", 1, 2, false},     {"1.0+5", 1e4, 2, false},       {"2.5-3", 1e-4, 2, false},
      {"0.0", 0.1, 0, false},       {"1.5,", 0.1, 2, false},        {"-.5e-3)", 1e-4, 1, false},
  };
  for (const auto& c : cases) {
    const draft::PrintedForm f = draft::printed_form(c.text);
    EXPECT_NEAR(f.step, c.step, c.step * 1e-9) << c.text;
    EXPECT_EQ(f.digits, c.digits) << c.text;
    EXPECT_EQ(f.whole_with_period, c.whole_with_period) << c.text;
  }
}

TEST(DraftValues, TheToleranceFitsTheSpreadAndThePrecisionWithoutAFloor) {
  draft::Settings model;
  draft::Settings rel;
  rel.rel = 1e-3;
  draft::Settings tight;
  tight.rel = 1e-15;
  const struct {
    const char* what;
    const draft::Settings* s;
    double low, high, step;
    std::size_t references;
    std::optional<double> tolerance;
  } cases[] = {
      {"13 digits, the same: 1e-10 of the value", &model, 1261.126592633, 1261.126592633, 1e-9, 2, 1.261126592633e-7},
      {"few digits, the same: above the step", &model, 0.0037, 0.0037, 1e-4, 2, 2.5e-4},
      {"a zero printed with decimals", &model, 0, 0, 0.1, 1, 0.25},
      {"roundoff: ten times the spread", &model, 1234.5678901234, 1234.5678901734, 1e-10, 2, 5e-7},
      {"three references: six times", &model, 1234.5678901234, 1234.5678901734, 1e-10, 3, 3e-7},
      {"five references: four times", &model, 1234.5678901234, 1234.5678901734, 1e-10, 5, 2e-7},
      {"a measurement varies", &model, 12.47, 12.61, 0.01, 2, std::nullopt},
      {"at roundoff level: within 100 times its size", &model, 6.2e-16, 8.8e-16, 1e-29, 2, 8.8e-14},
      {"--rel: max(abs, rel x value)", &rel, 12.47, 12.47, 0.01, 1, 0.01247},
      {"--rel: a spread within it", &rel, 12.47, 12.48, 0.01, 2, 0.01248},
      {"--rel too tight for roundoff: the spread", &tight, 1234.5678901234, 1234.5678901734, 1e-10, 2, 5e-7},
      {"--rel 0 and a zero: never 0", &tight, 0, 0, 1, 1, 4.9406564584124654e-324},
  };
  for (const auto& c : cases) {
    draft::Observed v;
    v.low = c.low;
    v.high = c.high;
    v.step = c.step;
    v.references = c.references;
    const auto got = draft::fit_tolerance(*c.s, v);
    ASSERT_EQ(got.has_value(), c.tolerance.has_value()) << c.what;
    if (c.tolerance) {
      EXPECT_NEAR(*got, *c.tolerance, *c.tolerance * 1e-5) << c.what;
    }
  }
}

// Drafted from the references, the draft passes each of them and fails the changed run.
TEST(DraftValues, DraftsHoldResultsAsTightlyAsTheyArePrintedAndPassRoundoff) {
  const struct {
    const char* what;
    std::vector<std::string> references;
    const char* changed;
    bool passes;
  } cases[] = {
      {"a 1e-8 change of 13 digits fails", {" zeta = 0.2271274548263E+02\n"}, " zeta = 0.2271274570000E+02\n", false},
      {"roundoff in the last digits passes", {" zeta = 0.2271274548263E+02\n"}, " zeta = 0.2271274548265E+02\n", true},
      {"a fixed-decimal value: the last digit passes", {" err = 0.0037027\n"}, " err = 0.0037028\n", true},
      {"a fixed-decimal value: a change fails", {" err = 0.0037027\n"}, " err = 0.0037127\n", false},
      {"a whole number with a period is exact", {" ops = 843345606.\n"}, " ops = 843345607.\n", false},
      {"roundoff between references passes beyond it",
       {" sum = -4.295875165629892E+03\n", " sum = -4.295875165629882E+03\n"},
       " sum = -4.295875165629912E+03\n", true},
      {"a residual at roundoff level stays small", {" Error is 0.6256775397791E-15\n", " Error is 0.5256775397791E-15\n"},
       " Error is 0.9915445327918E-15\n", true},
      {"a residual that grew fails", {" Error is 0.6256775397791E-15\n", " Error is 0.5256775397791E-15\n"},
       " Error is 0.9915445327918E-10\n", false},
  };
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    const Drafted d = draft_from(dir, c.references);
    SCOPED_TRACE(std::string(c.what) + "\n" + d.text);
    ASSERT_EQ(d.result.tally.checks, 1);
    for (const std::string& r : c.references) EXPECT_TRUE(validate(dir, r, d.text).passed);
    const Verdict v = validate(dir, c.changed, d.text);
    EXPECT_EQ(v.passed, c.passes) << v.report;
    EXPECT_TRUE(v.reached_x);
  }
}

}  // namespace
}  // namespace drafttest
