#include "textio/numread.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "support/random.h"

namespace textio {
namespace {

using namespace std::string_view_literals;

// Every reading starts from this value, so a target that must stay unchanged shows it.
constexpr double kOld = 777.25;
constexpr int32_t kOldInt = 4321;

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }

struct RealRow {
  std::string text;
  int32_t status;  // the reading's status as its number
  double value;  // kOld when the target must keep its value
};

struct IntRow {
  std::string text;
  int32_t status;  // the reading's status as its number
  int32_t value;  // kOldInt when the target must keep its value
};

// Doubles are compared bit for bit: signed zeros and the last bit of a rounding count.
void expect_real_reads(const std::vector<RealRow>& rows) {
  for (const RealRow& row : rows) {
    SCOPED_TRACE("text '" + row.text + "'");
    double target = kOld;
    EXPECT_EQ(static_cast<int32_t>(read_real(row.text, target)), row.status);
    EXPECT_EQ(bits(target), bits(row.value)) << "read " << target << ", want " << row.value;
  }
}

void expect_int_reads(const std::vector<IntRow>& rows) {
  for (const IntRow& row : rows) {
    SCOPED_TRACE("text '" + row.text + "'");
    int32_t target = kOldInt;
    EXPECT_EQ(static_cast<int32_t>(read_int(row.text, target)), row.status);
    EXPECT_EQ(target, row.value);
  }
}

// 2^-1075, half the smallest subnormal: 752 significant digits, the first worth 10^-324.
constexpr std::string_view kHalfSmallestSubnormalDigits =
    "247032822920623272088284396434110686182529901307162382212792841250337753635104375932649918180817"
    "996189898282347722858865463328355177969898199387398005390939063150356595155702263922908583924491"
    "051844359318028499365361525003193704576782492193656236698636584807570015857692699037063119282795"
    "585513329278343384093519780155312465972635795746227664652728272200563740064854999770965994704540"
    "208281662262378573934507363390079677619305775067401763246736009689513405355374585166611342237666"
    "786041621596804619144672918403005300575308490487653917113865916462395249126236538818796362393732"
    "804238910186723484976682350898633885879256283027559956575244555072551893136908362547791869486679"
    "94968324049705821028513185451396213837722826145437693412532098591327667236328125"sv;
// 2^1024 - 2^970, halfway between DBL_MAX and 2^1024.
constexpr std::string_view kOverflowThreshold =
    "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587"
    "207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711"
    "531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093"
    "042880177904174497792"sv;

// The text of a value with the given significant digits whose first digit is worth 10^decade.
std::string scientific(std::string_view digits, int decade) {
  std::string text(digits.substr(0, 1));
  text.push_back('.');
  text.append(digits.substr(1));
  text.push_back('e');
  text.append(std::to_string(decade));
  return text;
}

TEST(ReadReal, ExampleTable) {
  expect_real_reads({
      {"12.5", 0, 12.5},
      {"   12.5   ", 0, 12.5},
      {"12", 0, 12.0},
      {"-3", 0, -3.0},
      {"+.5", 0, 0.5},
      {".5", 0, 0.5},
      {"5.", 0, 5.0},
      {"1.5e3", 0, 1500.0},
      {"1.5E+03", 0, 1500.0},
      {"1.5d3", 0, 1500.0},
      {"1.5Q-3", 0, 0.0015},
      {"1.0+5", 0, 100000.0},
      {"2004-05", 0, 0.02004},
      {"1.5e", 0, 1.5},
      {"1,234.5", 0, 1.0},
      {"12,5", 0, 12.0},
      {"12.5 s", 0, 12.5},
      {"12.5)", 0, 12.5},
      {"3*12.5", 0, 12.5},
      {"3*", 0, kOld},
      {"/", 0, kOld},
      {",5", 0, 5.0},
      {",,5", 0, kOld},
      {"TRUE", 0, -1.0},
      {"Fast", 0, 0.0},
      {"1e-400", 0, 0.0},
      {"", -1, kOld},
      {"          ", -1, kOld},
      {",", -1, kOld},
      {"12.5s", 59, kOld},
      {"12.5%", 59, kOld},
      {"-", 59, kOld},
      {".", 59, kOld},
      {"1.2.3", 59, kOld},
      {"1e+", 59, kOld},
      {"--5", 59, kOld},
      {"e5", 59, kOld},
      {"NaN", 59, kOld},
      {"Inf", 59, kOld},
      {"Infinity", 59, kOld},
      {"N/A", 59, kOld},
      {"*5", 59, kOld},
      {")", 59, kOld},
      {"(12.5)", 59, kOld},
      {"1e400", 64, kOld},
      {"1e5+3", 64, kOld},
  });
}

TEST(ReadInt, ExampleTable) {
  expect_int_reads({
      {"3", 0, 3},
      {"007", 0, 7},
      {"2147483647", 0, 2147483647},
      {"2147483648", 64, 0},
      {"4294967296", 64, 0},
      {"", -1, kOldInt},
  });
}

TEST(ReadReal, WhatFollowsTheValueIsNotLookedAt) {
  expect_real_reads({
      {"12.5 abc", 0, 12.5},
      {"12.5,7", 0, 12.5},
      {"12.5/x", 0, 12.5},
      {"12.5\t", 0, 12.5},
      {"12.5\t%%", 0, 12.5},
      {"12.5 )(", 0, 12.5},
  });
}

TEST(ReadReal, BlanksTabsLineFeedsCommasAndSlashes) {
  expect_real_reads({
      {"\t\n 12.5", 0, 12.5},
      {"\n", -1, kOld},
      {" \t\n\t ", -1, kOld},
      {" , ", -1, kOld},
      {", 5", 0, 5.0},
      {", ,5", 0, kOld},
      {",\t,5", 0, kOld},
      {",\n,5", 0, kOld},  // a line feed between two commas counts as a blank
      {",/", 0, kOld},
      {"/5", 0, kOld},
      {"  /5", 0, kOld},
      {",)", 59, kOld},
      {",(1,2)", 0, 1.0},
      {",T", 0, -1.0},
      // Inside a number field a line feed is no separator.
      {"12.5\n", 59, kOld},
  });
}

TEST(ReadReal, RepeatCounts) {
  expect_real_reads({
      {"3*12.5", 0, 12.5},
      {"1*-2", 0, -2.0},
      {"3* 5", 0, kOld},
      {"3*\t5", 0, kOld},
      {"3*,5", 0, kOld},
      {"3*/", 0, kOld},
      {"3*T", 0, -1.0},
      {"3*(1,2)", 0, 1.0},
      {"3*'a'", 64, kOld},
      {"3*x", 59, kOld},
      {"3*)", 59, kOld},
      {"*", 59, kOld},
      {"+*5", 59, kOld},
      {"a*5", 59, kOld},
      {"1.5*2", 64, kOld},
      {"1e2*5", 64, kOld},
      {"1+2*5", 64, kOld},
      {"99999999999*5", 64, kOld},
      {"3*1e400", 64, kOld},
  });
}

TEST(ReadReal, TruthValues) {
  expect_real_reads({
      {"T", 0, -1.0},
      {"t", 0, -1.0},
      {"true", 0, -1.0},
      {".TRUE.", 0, -1.0},
      {"Time", 0, -1.0},
      {"t5", 0, -1.0},
      {".t", 0, -1.0},
      {"  T,F", 0, -1.0},
      {"F", 0, 0.0},
      {"f", 0, 0.0},
      {".false.", 0, 0.0},
      {"Fail", 0, 0.0},
      {"FAILED", 0, 0.0},
      {".x", 59, kOld},
      {"+T", 59, kOld},
  });
}

TEST(ReadReal, QuotedTextsAreNeverNumbers) {
  expect_real_reads({
      {"'12.5'", 64, kOld},
      {"\"12.5\"", 64, kOld},
      {"''", 64, kOld},
      {"'it''s' 5", 64, kOld},
      {"\"a\"\"b\"", 64, kOld},
      {"'a\"", 59, kOld},
      {"'12.5", 59, kOld},
      {"'abc''", 59, kOld},
      {"\"", 59, kOld},
  });
}

TEST(ReadReal, Pairs) {
  expect_real_reads({
      {"(1.5, 2.5)", 0, 1.5},
      {"( 1.5 ,2.5 )", 0, 1.5},
      {"(1.5\t,\t2.5)", 0, 1.5},
      {"(-3,4)abc", 0, -3.0},
      {"(1,1e400)", 0, 1.0},  // the second number is only checked, never converted
      {"(1e400,2)", 64, kOld},
      {"(1e5+3,2)", 64, kOld},
      {"(12.5)", 59, kOld},
      {"(", 59, kOld},
      {"()", 59, kOld},
      {"(1.5", 59, kOld},
      {"(1.5,", 59, kOld},
      {"(1.5, 2.5", 59, kOld},
      {"(,2)", 59, kOld},
      {"(1,)", 59, kOld},
      {"(1 2)", 59, kOld},
      {"(1/2)", 59, kOld},
      {"(1,2 3)", 59, kOld},
      {"(1,2,3)", 59, kOld},
      {"(1x,2)", 59, kOld},
      {"(1,2x)", 59, kOld},
      {"(2*3,4)", 59, kOld},
      {"(T,F)", 59, kOld},
  });
}

TEST(ReadReal, CharacterRules) {
  expect_real_reads({
      {"+", 59, kOld},
      {"1.5-", 59, kOld},
      {"1ee5", 59, kOld},
      {"1e5e", 59, kOld},
      {"1e5d2", 59, kOld},
      {".e5", 59, kOld},
      {"-e5", 59, kOld},
      {"1+e5", 59, kOld},
      {"+-5", 59, kOld},
      {"1e-+5", 59, kOld},
      {"1.5(", 59, kOld},
      {"5$", 59, kOld},
      {"5=", 59, kOld},
      {"1x", 59, kOld},
      {"12.5\r", 59, kOld},
      {"12\xC3\xA9", 59, kOld},
      {"\x80", 59, kOld},
      {std::string("1\0"sv), 59, kOld},
      // A field that begins with anything but a digit, a sign or a point.
      {"x5", 59, kOld},
      {"*5", 59, kOld},
      {"#1", 59, kOld},
      {"e5", 59, kOld},
      {"\r1", 59, kOld},
  });
}

// An exponent of more digits than are read at once keeps its value when its leading digits are
// zeros, and saturates otherwise; both on each side of the length where the reading changes.
TEST(ReadReal, ExponentsOfManyDigits) {
  expect_real_reads({
      {"25e-00000000000000001", 0, 2.5},   // 17 digits
      {"25e-000000000000000001", 0, 2.5},  // 18
      {"1e00000000000000000000000001", 0, 10.0},
      {"1e-0000000000000000000000000308", 0, 1e-308},
      {"1D000000000000000000000000000000000000000000000003", 0, 1000.0},
      {"1+0000000000000000000000000002", 0, 100.0},
      {"1e10000000000000000", 64, kOld},
      {"1e100000000000000000", 64, kOld},
      {"-1e-10000000000000000", 0, -0.0},
      {"1e-100000000000000000", 0, 0.0},
      {"0.0e100000000000000000", 0, 0.0},
  });
}

TEST(ReadReal, ExponentsAndLeftovers) {
  expect_real_reads({
      {"1.5D3", 0, 1500.0},
      {"1.5q3", 0, 1500.0},
      {"1.5e-3", 0, 0.0015},
      {"1.5E-0", 0, 1.5},
      {"-1.5d-3", 0, -0.0015},
      {"1-5", 0, 1e-5},
      {"5.+3", 0, 5000.0},
      {"000000000000000000000000012.5", 0, 12.5},
      {"123456789012345678901234567890", 0, 123456789012345678901234567890.0},
      {"0.1", 0, 0.1},
      {"1e99999999999999999999", 64, kOld},
      {"1-2-3", 64, kOld},
      {"1e.5", 64, kOld},
      {"1e5.", 64, kOld},
      {"1+5e3", 64, kOld},
      {"1-.5", 64, kOld},
      {"1e+.5", 64, kOld},
      {".-5", 64, kOld},  // a mantissa without any digit
      {"0e5+3", 64, kOld},
  });
}

TEST(ReadReal, ZerosKeepTheirSign) {
  expect_real_reads({
      {"0", 0, 0.0},
      {"+0", 0, 0.0},
      {"-0", 0, -0.0},
      {"-.0", 0, -0.0},
      {"-0.000e5", 0, -0.0},
      {"0e99999", 0, 0.0},
      {"-0e99999999999999999999", 0, -0.0},
      {"0-5", 0, 0.0},
      {"-1e-400", 0, -0.0},
      {"-1e-99999999999999999999", 0, -0.0},
  });
}

TEST(ReadReal, MagnitudeDecidesUnderflowAndOverflow) {
  expect_real_reads({
      {"0.000001e-318", 0, 0.0},
      {"100000e-330", 0, 0.0},
      {"0.00001e313", 0, 1e308},
      {"0.001e-320", 0, 2 * kTiny},
      {"1e308", 0, 1e308},
      {"10e308", 64, kOld},
      {"0.1e310", 64, kOld},
      {"1e309", 64, kOld},
      {"-1e400", 64, kOld},
      {"100000000000000000000e289", 64, kOld},
      {"0.0000000000000000000001e330", 0, 1e308},
  });
}

TEST(ReadReal, SubnormalsAndTheEdgeOfZero) {
  const std::string half = scientific(kHalfSmallestSubnormalDigits, -324);
  std::string below_half(kHalfSmallestSubnormalDigits);
  below_half.back() = '4';
  below_half += "9999";
  std::string above_half(kHalfSmallestSubnormalDigits);
  above_half += "0000000001";
  expect_real_reads({
      {"4.9406564584124654e-324", 0, kTiny},
      {"-4.9406564584124654e-324", 0, -kTiny},
      {"3e-324", 0, kTiny},
      {"7.4e-324", 0, kTiny},
      {"7.5e-324", 0, 2 * kTiny},
      {"2e-324", 0, 0.0},
      {"2.4703282292062327e-324", 0, 0.0},
      {"-2.4703282292062327e-324", 0, -0.0},
      {"2.4703282292062328e-324", 0, kTiny},
      {half, 0, 0.0},  // exactly halfway: to even, which is zero
      {"-" + half, 0, -0.0},
      {scientific(below_half, -324), 0, 0.0},
      {scientific(above_half, -324), 0, kTiny},
      {"1e-320", 0, std::bit_cast<double>(uint64_t{0x7e8})},
      {"2.2250738585072011e-308", 0, std::bit_cast<double>(uint64_t{0x000fffffffffffff})},
      {"2.2250738585072012e-308", 0, std::numeric_limits<double>::min()},
      {"2.2250738585072014e-308", 0, std::numeric_limits<double>::min()},
  });
}

TEST(ReadReal, TheEdgeOfOverflow) {
  std::string below_threshold(kOverflowThreshold);
  below_threshold.back() = '1';
  expect_real_reads({
      {"1.7976931348623157e308", 0, kMax},
      {"-1.7976931348623157e308", 0, -kMax},
      {"1.7976931348623158e308", 0, kMax},
      {"1.7976931348623159e308", 64, kOld},
      {std::string(kOverflowThreshold), 64, kOld},  // exactly halfway rounds up, to infinity
      {below_threshold, 0, kMax},
      {"-" + below_threshold, 0, -kMax},
  });
}

TEST(ReadReal, LongMantissasRoundCorrectly) {
  // 1 + 2^-53 lies exactly halfway between 1 and the next double.
  const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
  const double next_after_one = std::bit_cast<double>(uint64_t{0x3ff0000000000001});
  std::string zeros_then_one = halfway;
  zeros_then_one.resize(1024, '0');  // 1023 mantissa digits, then a last one that tips it
  zeros_then_one += "1";
  std::string zeros_only = halfway;
  zeros_only.resize(1200, '0');
  expect_real_reads({
      {halfway, 0, 1.0},
      {zeros_then_one, 0, next_after_one},
      {"-" + zeros_then_one, 0, -next_after_one},
      {zeros_only, 0, 1.0},
      {zeros_then_one + "e-300", 0, 1.0000000000000002e-300},
      {"9007199254740993", 0, 9007199254740992.0},
      {"9007199254740993.0000000000000001", 0, 9007199254740994.0},
      {"0." + std::string(1000, '0') + "1e1001", 0, 1.0},
      {"1" + std::string(400, '0') + "e-400", 0, 1.0},
  });
}

TEST(ReadInt, IntegerForm) {
  expect_int_reads({
      {"   42   ", 0, 42},
      {"+5", 0, 5},
      {"-5", 0, -5},
      {"-0", 0, 0},
      {"-2147483648", 0, -2147483647 - 1},
      {"-2147483649", 64, 0},
      {"0000000000000000000000042", 0, 42},
      {"99999999999999999999999", 64, 0},
      {"1+5", 64, 0},
      {"1-5", 64, 0},
      {"12 s", 0, 12},
      {"12s", 59, kOldInt},
      {"5%", 59, kOldInt},
      {"-", 59, kOldInt},
      {"/", 0, kOldInt},
      {",5", 0, 5},
      {",,5", 0, kOldInt},
      {"3*12", 0, 12},
      {"3*", 0, kOldInt},
  });
}

TEST(ReadInt, OtherFormsAreReadAsRealsAndTruncated) {
  expect_int_reads({
      {"2.7", 0, 2},
      {"-2.7", 0, -2},
      {"1e3", 0, 1000},
      {"1.5e", 0, 1},
      {"-0.5", 0, 0},
      {"1e-400", 0, 0},
      {"2147483647.9", 0, 2147483647},
      {"-2147483648.9", 0, -2147483647 - 1},
      {"2147483648.0", 64, 0},
      {"-2147483649.0", 64, 0},
      {"1e10", 64, 0},
      {"1e400", 64, 0},
      {"1e5+3", 64, kOldInt},
      {"(4.5,5)", 0, 4},
      {"T", 0, -1},
      {".false.", 0, 0},
      {"'7'", 64, kOldInt},
  });
}

// The common forms (a plain decimal, "digits.digits e exponent") are read directly; the same
// number written with the letter D (or an exponent without a letter) is read the long way. Both
// must give the same double, bit for bit, including roundings, signed zeros, subnormals, overflow
// and underflow, whatever ends the field.
TEST(ReadReal, CommonFormAndLongWayGiveTheSameDouble) {
  uint64_t state = 99;
  const auto next = [&state] {
    testsupport::advance(state);
    return state >> 17;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string digits_only = std::to_string(next() % 100000000000000000u);
    digits_only.resize(1 + next() % digits_only.size());
    const std::size_t point = next() % (digits_only.size() + 1);
    std::string mantissa = next() % 3 != 0 ? "" : next() % 2 == 0 ? "-" : "+";
    mantissa += next() % 2 == 0 ? digits_only : digits_only.substr(0, point) + "." + digits_only.substr(point);
    const int exponent = static_cast<int>(next() % 700) - 350;
    const std::string sign = exponent < 0 ? "-" : "+";
    const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {mantissa + "e" + sign + digits, mantissa + "D" + sign + digits},
        {mantissa + "e" + sign + digits, mantissa + sign + digits},
        {mantissa, mantissa + "D0"},  // a plain decimal, the shortest way of all
        // A plain decimal ended by what may follow a value: read in one pass, and alike.
        {mantissa + " 9", mantissa + "D0 9"},
        {mantissa + ",2", mantissa + "D0,2"},
        {mantissa + "/", mantissa + "D0/"},
        {mantissa + ")", mantissa + "D0)"},
        {mantissa + "\t-", mantissa + "D0\t-"},
        {"-000" + digits_only + "0", "-000" + digits_only + "0D0"},  // leading zeros are not significant
    };
    for (const auto& [common, other] : pairs) {
      double a = kOld;
      double b = kOld;
      const NumStatus status_a = read_real(common, a);
      ASSERT_EQ(read_real(other, b), status_a) << common << " and " << other;
      ASSERT_EQ(bits(a), bits(b)) << common << " and " << other;
    }
  }
}

// The reading that tells the form gives the same status and value as the plain one, and the form
// says which rule gave the value.
TEST(ReadReal, TheFormFound) {
  const struct {
    std::string_view text;
    ValueForm form;
  } cases[] = {
      {"12.5", ValueForm::kNumber}, {"  -1.5D3 s", ValueForm::kNumber}, {"(1,2)", ValueForm::kNumber},
      {"3*7", ValueForm::kNumber},  {"0", ValueForm::kNumber},          {"FAILED", ValueForm::kTruth},
      {"Time", ValueForm::kTruth},  {".true.", ValueForm::kTruth},      {" f", ValueForm::kTruth},
      {"/5", ValueForm::kNull},     {",,", ValueForm::kNull},           {"3* 1", ValueForm::kNull},
      {"3*,", ValueForm::kNull},
  };
  for (const auto& c : cases) {
    double plain = kOld;
    double told = kOld;
    ValueForm form = ValueForm::kNull;
    const NumStatus status = read_real(c.text, plain);
    ASSERT_EQ(status, NumStatus::kOk) << c.text;
    EXPECT_EQ(read_real(c.text, told, form), status) << c.text;
    EXPECT_EQ(bits(told), bits(plain)) << c.text;
    EXPECT_EQ(form, c.form) << c.text;
  }
  for (const std::string_view bad : {"12.5s", "", "  ", "'a'", "N/A"}) {
    double plain = kOld;
    double told = kOld;
    ValueForm form;
    EXPECT_EQ(read_real(bad, told, form), read_real(bad, plain)) << bad;
  }
}

// The staged conversion (a short plain decimal inline, one exact division or multiplication, the
// exact general way) gives the library's nearest double for every kind of number, whichever stage
// reads it: reals from 1e-45 to 1e45 printed to 11, 15 and 17 digits, random bit patterns, digits
// that stop just at, above or below a half after 11 or more digits, exponent forms with each
// letter and without one, with signs, blanks before and a terminator after.
TEST(ReadReal, EveryStageGivesTheLibrarysNearestDouble) {
  uint64_t state = 45;
  const auto next = [&state](uint64_t below) {
    testsupport::advance(state);
    return (state >> 20) % below;
  };
  const auto uniform = [&next] { return static_cast<double>(next(uint64_t{1} << 40)) / static_cast<double>(uint64_t{1} << 40); };
  const char* const formats[] = {"%.10e", "%.14e", "%.16e", "%.6f", "%.12f", "%.17g"};
  const std::string letters[] = {"e", "E", "d", "D", "q", "Q", ""};
  const std::string afters[] = {"", " ", ",", "/", ")", "\t1"};
  for (int i = 0; i < 300000; ++i) {
    std::string number;  // what std::from_chars reads: digits, a point, "e" and an exponent
    char buffer[400];
    switch (i % 3) {
      case 0: {
        const double magnitude = (1 + 9 * uniform()) * std::pow(10.0, static_cast<double>(next(91)) - 45);
        number.assign(buffer, static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, formats[next(std::size(formats))], magnitude)));
        break;
      }
      case 1: {
        double any = 0.0;
        do any = std::bit_cast<double>(next(uint64_t{1} << 43) << 20 | next(uint64_t{1} << 20));
        while (!std::isfinite(any) || any < 0);
        number.assign(buffer, static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "%.*e", static_cast<int>(next(18)), any)));
        break;
      }
      default: {
        // 11 to 18 digits, then a five and zeros, and maybe a last digit that tips it.
        number = std::to_string(1 + next(uint64_t{1} << 40));
        number.resize(11 + next(8), '7');
        number.push_back('5');
        number.append(next(6), '0');
        if (next(3) == 0) number.push_back(next(2) == 0 ? '1' : '0');
        number.insert(next(number.size() + 1), ".");
        if (next(2) == 0) number.append("e").append(std::to_string(static_cast<int>(next(61)) - 30));
        break;
      }
    }
    double expected = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), expected);
    ASSERT_EQ(end, number.data() + number.size()) << number;
    const bool too_large = ec == std::errc::result_out_of_range;  // a bit pattern near the largest double, rounded up
    // The same number with another exponent letter, or none before a signed exponent.
    std::string field = number;
    const std::size_t e = field.find('e');
    const std::string letter = letters[next(std::size(letters))];
    if (e != std::string::npos && (!letter.empty() || field[e + 1] == '-' || field[e + 1] == '+')) field.replace(e, 1, letter);
    const std::size_t sign = next(3);
    const std::string text = std::string(next(3), ' ') + (sign == 0 ? "" : sign == 1 ? "+" : "-") + field +
                             afters[next(std::size(afters))];
    double value = kOld;
    ASSERT_EQ(read_real(text, value), too_large ? NumStatus::kConversion : NumStatus::kOk) << text;
    ASSERT_EQ(bits(value), bits(too_large ? kOld : sign == 2 ? -expected : expected)) << text;
  }
}

}  // namespace
}  // namespace textio
