#include "textio/outline.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "support/random.h"
#include "support/write_recorder.h"
#include "textio/termination.h"

namespace textio {
namespace {

std::string real_slot(double x) {
  std::string slot;
  append_real_slot(slot, x);
  return slot;
}

using testsupport::WriteRecorder;
using Lines = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Integer slot

TEST(IntSlot, RightAlignedOrAsterisksWhenTooWide) {
  struct Row {
    int32_t value;
    int width;
    std::string slot;
  };
  const std::vector<Row> rows = {
      {0, 4, "   0"},           {3, 4, "   3"},           {42, 4, "  42"},
      {9999, 4, "9999"},        {-7, 4, "  -7"},          {-999, 4, "-999"},
      {10000, 4, "****"},       {-1000, 4, "****"},       {INT32_MAX, 4, "****"},
      {INT32_MIN, 4, "****"},   {123, 17, "              123"},
      {0, 17, "                0"}, {-7, 17, "               -7"},
      {INT32_MAX, 17, "       2147483647"}, {INT32_MIN, 17, "      -2147483648"},
      // Exactly the width, and one character too many.
      {INT32_MIN, 11, "-2147483648"}, {INT32_MIN, 10, "**********"}, {5, 1, "5"}, {-5, 1, "*"},
  };
  for (const Row& row : rows) EXPECT_EQ(int_slot(row.value, row.width), row.slot) << row.value << " in " << row.width;
}

// ---------------------------------------------------------------------------------------------
// General real slot: one table of value -> the exact 17 columns.

struct RealCase {
  double value;
  const char* text;
};

const RealCase kRealCases[] = {
    // The examples the documentation gives.
    {12.47, " 12.470000000    "},
    {12.5, " 12.500000000    "},
    {0.5, "0.50000000000    "},
    {1.5e-5, "0.15000000000E-04"},
    {1.2e-5, "0.12000000000E-04"},
    {1.0e-6, "0.10000000000E-05"},
    {-0.25, "-.25000000000    "},
    {0.0, " 0.0000000000    "},
    {-0.0, " 0.0000000000    "},
    {0.05, "0.50000000000E-01"},
    {987.654, " 987.65400000    "},
    {987.5, " 987.50000000    "},
    {0.25, "0.25000000000    "},
    {0.1, "0.10000000000    "},
    {0.099999, "0.99999000000E-01"},
    {1e11 - 0.6, " 99999999999.    "},
    {1e11 - 0.4, "0.10000000000E+12"},
    {1e100, "0.10000000000+101"},
    {1e-101, "0.10000000000-100"},
    {-12.5, "-12.500000000    "},
    {-0.5, "-.50000000000    "},
    {0.1 - 4e-13, "0.10000000000    "},  // rounds up to 0.1: k = 0
    {-1.0e-5, "-.10000000000E-04"},
    // The extremes of the double.
    {5e-324, "0.49406564584-323"},
    {-5e-324, "-.49406564584-323"},
    {1.7976931348623157e308, "0.17976931349+309"},
    {-1.7976931348623157e308, "-.17976931349+309"},
    {2.2250738585072014e-308, "0.22250738585-307"},  // smallest normal
    {2.2250738585072009e-308, "0.22250738585-307"},  // largest subnormal
    {1.5e-323, "0.14821969375-322"},                  // 3 x 2^-1074 = 1.4821969375237396e-323
    // One to eleven integer digits, and the neighbours of 1.
    {1.0, " 1.0000000000    "},
    {-1.0, "-1.0000000000    "},
    {123.456, " 123.45600000    "},
    {1234567.891, " 1234567.8910    "},
    {1e9, " 1000000000.0    "},
    {1e10, " 10000000000.    "},
    {-99999999999.4, "-99999999999.    "},
    {1e11, "0.10000000000E+12"},
    {123456789012.0, "0.12345678901E+12"},
    // Just below and just above the rounding boundary under 10^k.
    {9.99999999994, " 9.9999999999    "},
    {9.99999999996, " 10.000000000    "},
    {0.999999999994, "0.99999999999    "},
    {0.999999999996, " 1.0000000000    "},
    {99999.999999, " 99999.999999    "},
    {99999.9999999, " 100000.00000    "},
    {0.09999999999949, "0.99999999999E-01"},  // stays below 0.1: exponent form
    {0.09999999999951, "0.10000000000    "},  // rounds to 0.1: fixed form
    {-0.09999999999951, "-.10000000000    "},
    {-0.099999, "-.99999000000E-01"},
    {9.999999999949e-6, "0.99999999999E-05"},
    {9.999999999951e-6, "0.10000000000E-04"},
    {9.99e98, "0.99900000000E+99"},
    {1e99, "0.10000000000+100"},
    {9.999999999949e99, "0.99999999999+100"},
    {9.999999999951e99, "0.10000000000+101"},
    {1e-99, "0.10000000000E-98"},
    {1e-100, "0.10000000000E-99"},
    {9.999999999949e-100, "0.99999999999E-99"},
    {9.999999999951e-100, "0.10000000000E-98"},
    // Exact ties (12 significant digits ending in 5, exactly representable): round half even.
    {100000000005.0, "0.10000000000E+12"},
    {100000000015.0, "0.10000000002E+12"},
    {12345678901.5, " 12345678902.    "},
    {12345678900.5, " 12345678900.    "},
    {-12345678900.5, "-12345678900.    "},
    // Values whose decimal form never ends.
    {3.14159265358979, " 3.1415926536    "},
    {2.0 / 3.0, "0.66666666667    "},
    {1.0 / 3.0, "0.33333333333    "},
    {1e-5 / 3.0, "0.33333333333E-05"},
    {0.15, "0.15000000000    "},  // the double lies just below 0.15
};

TEST(RealSlot, Table) {
  for (const RealCase& c : kRealCases) {
    EXPECT_EQ(std::strlen(c.text), 17u) << c.text;
    EXPECT_EQ(real_slot(c.value), c.text) << "value " << c.value;
  }
}

// An independent reference for the real slot: the exact decimal value of the double, computed
// with a small big integer, rounded to 11 digits half-even by hand on the decimal string, then
// laid out by the slot's rules. It shares no code with the slot.

// A positive finite double as 0.DIGITS x 10^point, exactly.
struct Decimal {
  std::string digits;
  int point = 0;
};

Decimal exact_decimal(double x) {
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t mantissa = biased == 0 ? fraction : fraction | (uint64_t{1} << 52);
  const int exponent = biased == 0 ? -1074 : biased - 1075;  // x = mantissa x 2^exponent

  constexpr uint32_t kBase = 1000000000;
  std::vector<uint32_t> limbs;  // little-endian, base 10^9
  while (mantissa != 0) {
    limbs.push_back(static_cast<uint32_t>(mantissa % kBase));
    mantissa /= kBase;
  }
  auto multiply = [&](uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs) {
      const uint64_t t = static_cast<uint64_t>(limb) * factor + carry;
      limb = static_cast<uint32_t>(t % kBase);
      carry = t / kBase;
    }
    while (carry != 0) {
      limbs.push_back(static_cast<uint32_t>(carry % kBase));
      carry /= kBase;
    }
  };
  int scale = 0;  // x = N x 10^-scale
  if (exponent >= 0) {
    for (int left = exponent; left > 0; left -= 20) multiply(uint32_t{1} << (left < 20 ? left : 20));
  } else {
    // x = mantissa / 2^n = mantissa x 5^n / 10^n
    for (int left = -exponent; left > 0; left -= 13) {
      uint32_t power = 1;
      for (int i = 0; i < (left < 13 ? left : 13); ++i) power *= 5;
      multiply(power);
    }
    scale = -exponent;
  }
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    digits += std::string(9 - part.size(), '0') + part;
  }
  return {digits, static_cast<int>(digits.size()) - scale};
}

std::string reference_real_slot(double x) {
  if (x == 0.0) return " 0.0000000000    ";
  const bool negative = x < 0;
  Decimal d = exact_decimal(std::fabs(x));
  std::string digits = d.digits;
  int point = d.point;
  digits.resize(std::max<std::size_t>(digits.size(), 12), '0');
  // Round to 11 digits: up when the rest is above half, half even on an exact tie.
  bool up = false;
  if (digits[11] > '5') {
    up = true;
  } else if (digits[11] == '5') {
    const bool beyond = digits.find_first_not_of('0', 12) != std::string::npos;
    up = beyond || ((digits[10] - '0') % 2 == 1);
  }
  digits.resize(11);
  if (up) {
    int i = 10;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      digits.insert(0, 1, '1');
      digits.resize(11);
      ++point;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  const int k = point;  // 0.digits x 10^k, digits[0] != 0
  if (k >= 0 && k <= 11) {
    std::string number = (k == 0 ? std::string("0") : digits.substr(0, static_cast<std::size_t>(k))) + "." +
                         digits.substr(static_cast<std::size_t>(k));
    if (negative && k == 0) {
      number[0] = '-';  // the "0" makes room for the sign
    } else if (negative) {
      number.insert(0, 1, '-');
    }
    return std::string(13 - number.size(), ' ') + number + "    ";
  }
  char exponent[24];
  if (std::abs(k) <= 99) {
    std::snprintf(exponent, sizeof exponent, "E%c%02d", k < 0 ? '-' : '+', std::abs(k));
  } else {
    std::snprintf(exponent, sizeof exponent, "%c%03d", k < 0 ? '-' : '+', std::abs(k));
  }
  std::string number = "0." + digits + exponent;
  if (negative) number[0] = '-';
  return number;
}

TEST(RealSlot, ReferenceAgreesWithTable) {
  // The reference itself is checked against the hand-computed table first.
  for (const RealCase& c : kRealCases) EXPECT_EQ(reference_real_slot(c.value), c.text) << c.value;
}

TEST(RealSlot, AgreesWithReferenceOnRandomBitPatterns) {
  uint64_t state = 0x9E3779B97F4A7C15u;
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    testsupport::advance(state);
    const uint64_t bits = state ^ (state >> 29);
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    ASSERT_EQ(real_slot(x), reference_real_slot(x)) << std::hexfloat << x;
    ++checked;
  }
  EXPECT_GT(checked, 19000);
}

TEST(RealSlot, AgreesWithReferenceNearDecimalBoundaries) {
  // Powers of ten, the points where 11-digit rounding carries into a new digit, and exact
  // twelve-digit ties, each with its neighbouring doubles, over the whole exponent range.
  for (int e = -323; e <= 308; ++e) {
    for (const char* mantissa : {"1", "9.99999999995", "9.999999999949999", "1.00000000005", "5.00000000005"}) {
      const double center = std::strtod((std::string(mantissa) + "e" + std::to_string(e)).c_str(), nullptr);
      double x = center;
      for (int step = 0; step < 3 && std::isfinite(x) && x != 0.0; ++step) x = std::nextafter(x, 0.0);
      for (int step = 0; step < 7 && std::isfinite(x); ++step) {
        if (x != 0.0) {
          ASSERT_EQ(real_slot(x), reference_real_slot(x)) << std::hexfloat << x;
          ASSERT_EQ(real_slot(-x), reference_real_slot(-x)) << std::hexfloat << -x;
        }
        x = std::nextafter(x, std::numeric_limits<double>::infinity());
      }
    }
  }
}

TEST(RealSlot, AgreesWithReferenceOnShortDecimalsOverTheWholeRange) {
  // Values written with 1 to 12 significant digits, from the subnormals to the largest doubles:
  // most of them are shown from their shortest text.
  uint64_t state = 777;
  for (int e = -325; e <= 308; ++e) {
    for (int n = 1; n <= 12; ++n) {
      testsupport::advance(state);
      std::string digits = std::to_string((state >> 11) % 1000000000000u);
      digits.resize(std::min<std::size_t>(digits.size(), static_cast<std::size_t>(n)));
      const double x = std::strtod((digits + "e" + std::to_string(e)).c_str(), nullptr);
      if (x == 0.0 || !std::isfinite(x)) continue;
      ASSERT_EQ(real_slot(x), reference_real_slot(x)) << std::hexfloat << x;
      ASSERT_EQ(real_slot(-x), reference_real_slot(-x)) << std::hexfloat << -x;
    }
  }
}

TEST(RealSlot, AgreesWithReferenceOnDecimalLookingValues) {
  uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    testsupport::advance(state);
    const uint64_t digits = (state >> 11) % 1000000000000000u;  // up to 15 digits
    const int exponent = static_cast<int>((state >> 3) % 60) - 30;
    const double x = std::strtod((std::to_string(digits) + "e" + std::to_string(exponent)).c_str(), nullptr);
    ASSERT_EQ(real_slot(x), reference_real_slot(x)) << std::hexfloat << x;
  }
  for (int32_t n = -2000; n <= 2000; ++n) {
    const double x = n / 8.0;  // exact binary fractions
    ASSERT_EQ(real_slot(x), reference_real_slot(x)) << x;
  }
}

TEST(RealSlot, AgreesWithReferenceOverEveryFixedPointWidth) {
  // Values with 0 to 11 integer digits, as check lines show them: random digits with up to 15
  // significant, each with its neighbouring doubles, both signs.
  uint64_t state = 4242;
  for (int k = 0; k <= 11; ++k) {
    for (int i = 0; i < 2000; ++i) {
      testsupport::advance(state);
      const uint64_t digits = 100000000000000u + (state >> 11) % 900000000000000u;  // 15 digits
      const double center = std::strtod((std::to_string(digits) + "e" + std::to_string(k - 15)).c_str(), nullptr);
      for (const double x : {std::nextafter(center, 0.0), center, std::nextafter(center, 1e300)}) {
        ASSERT_EQ(real_slot(x), reference_real_slot(x)) << std::hexfloat << x;
        ASSERT_EQ(real_slot(-x), reference_real_slot(-x)) << std::hexfloat << -x;
      }
    }
  }
}

TEST(RealSlot, PowersOfTwoFromTheSmallestSubnormal) {
  // 2^-1074 up to 2^25, and three times each: exact values with up to 751 decimal digits.
  double x = 5e-324;
  for (int i = 0; i < 1100; ++i) {
    ASSERT_EQ(real_slot(x), reference_real_slot(x)) << std::hexfloat << x;
    ASSERT_EQ(real_slot(x * 3), reference_real_slot(x * 3)) << std::hexfloat << x * 3;
    x *= 2;
  }
}

// A double with 17 random significant digits times 10^exponent, read from its text.
double random_real(uint64_t& state, int exponent) {
  testsupport::advance(state);
  const uint64_t digits = 10000000000000000u + (state >> 11) % 90000000000000000u;  // 17 digits
  return std::strtod((std::to_string(digits) + "e" + std::to_string(exponent - 16)).c_str(), nullptr);
}

TEST(RealSlot, AgreesWithReferenceAcrossTheMagnitudesOfBenchmarks) {
  // 1e-12 to 1e35 and a decade or more beyond at both ends, where the quick way stops: full
  // 17-digit values, both signs.
  uint64_t state = 31337;
  for (int exponent = -33; exponent <= 42; ++exponent) {
    for (int i = 0; i < 400; ++i) {
      const double x = random_real(state, exponent);
      ASSERT_EQ(real_slot(x), reference_real_slot(x)) << std::hexfloat << x;
      ASSERT_EQ(real_slot(-x), reference_real_slot(-x)) << std::hexfloat << -x;
    }
  }
}

TEST(RealSlot, AgreesWithReferenceCloseToTiesAndWholeNumbers) {
  // The 12th digit and beyond at a tie, just off it by about 2^-10 of the last digit (where the
  // quick way starts to trust its rounding) and by less, and close to no rest at all; each with
  // its neighbouring doubles, over every magnitude that the quick way takes.
  const char* const rests[] = {"5",    "4990234375", "5009765625", "49902", "50098", "4999",
                               "5001", "49999999",   "50000001",   "0",     "0009765625", "9990234375"};
  uint64_t state = 99;
  for (int k = -31; k <= 42; ++k) {
    for (int i = 0; i < 12; ++i) {
      testsupport::advance(state);
      const uint64_t digits = 10000000000u + (state >> 11) % 90000000000u;  // 11 digits
      for (const char* rest : rests) {
        const std::string text = std::to_string(digits) + "." + rest + "e" + std::to_string(k - 11);
        const double center = std::strtod(text.c_str(), nullptr);
        for (const double x : {std::nextafter(std::nextafter(center, 0.0), 0.0), std::nextafter(center, 0.0), center,
                               std::nextafter(center, 1e300), std::nextafter(std::nextafter(center, 1e300), 1e300)}) {
          ASSERT_EQ(real_slot(x), reference_real_slot(x)) << text << " " << std::hexfloat << x;
          ASSERT_EQ(real_slot(-x), reference_real_slot(-x)) << text << " " << std::hexfloat << -x;
        }
      }
    }
  }
}

TEST(RealSlot, MemoWritesWhatTheSlotWrites) {
  // Reals drawn from pools of 2 to 12, so that the real held is found again or replaced; a new
  // memo holds zero, and zero and negative zero are distinct doubles with the same slot.
  const std::vector<double> pool = {0.001, 1234.56789, -1234.56789, 0.0, -0.0, 1e300, 5e-324, 0.1,
                                    7.0, 99999999999.5, -2.5e-7, 123456789012.0};
  for (const double zero : {0.0, -0.0}) {
    RealSlotMemo fresh;
    std::string through_memo(kSlotColumns, '?');
    ASSERT_EQ(put_real_slot(through_memo.data(), zero, fresh), through_memo.data() + kSlotColumns);
    EXPECT_EQ(through_memo, real_slot(zero));
  }
  uint64_t state = 12345;
  for (const std::size_t kinds : {std::size_t{2}, std::size_t{4}, std::size_t{5}, pool.size()}) {
    RealSlotMemo memo;
    std::string through_memo;
    std::string plain;
    for (int i = 0; i < 2000; ++i) {
      testsupport::advance(state);
      const double x = pool[(state >> 33) % kinds];
      through_memo = "> " + std::string(kSlotColumns, '?');
      put_real_slot(through_memo.data() + 2, x, memo);
      plain = "> ";
      append_real_slot(plain, x);
      ASSERT_EQ(through_memo, plain) << std::hexfloat << x << " with " << kinds << " kinds";
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Whole lines. Each output line must arrive as one write, line feed included.

class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(out_rec.ok());
    ASSERT_TRUE(err_rec.ok());
    out.out_fd = out_rec.fd();
    out.err_fd = err_rec.fd();
    out.stack_trace = false;
  }
  WriteRecorder out_rec;
  WriteRecorder err_rec;
  Out out;
};

// ---------------------------------------------------------------------------------------------
// Free-form lines

TEST_F(WriterTest, BlankLineIsOneBlank) {
  EXPECT_EQ(write_free(out), kGoOn);
  EXPECT_EQ(out_rec.writes(), (Lines{" \n"}));
}

TEST_F(WriterTest, FreeFormWrapping) {
  auto text_of = [](std::size_t n) {
    std::string t;
    for (std::size_t i = 0; i < n; ++i) t += static_cast<char>('a' + i % 26);
    return t;
  };
  struct Case {
    std::size_t length;
    std::vector<std::size_t> pieces;  // characters of text on each line
  };
  const Case cases[] = {{0, {0}},          {1, {1}},          {79, {79}},           {80, {79, 1}},
                        {101, {79, 22}},   {158, {79, 79}},   {159, {79, 79, 1}}};
  for (const Case& c : cases) {
    const std::string text = text_of(c.length);
    EXPECT_EQ(write_free(out, text), kGoOn);
    Lines expected;
    std::size_t at = 0;
    for (std::size_t piece : c.pieces) {
      std::string line(1, ' ');
      line.append(text, at, piece);
      line += '\n';
      expected.push_back(line);
      at += piece;
    }
    EXPECT_EQ(out_rec.writes(), expected) << "length " << c.length;
  }
}

TEST_F(WriterTest, ErrorLineExamples) {
  EXPECT_EQ(write_free(out, "Error executing >/12.5/0.5/ - Line Change"), kGoOn);
  EXPECT_EQ(out_rec.writes(), (Lines{" Error executing >/12.5/0.5/ - Line Change\n"}));
  const std::string text79(79, 'e');
  EXPECT_EQ(write_free(out, text79), kGoOn);
  const Lines one = out_rec.writes();
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].size(), 81u);  // 80 columns and the line feed
  EXPECT_EQ(write_free(out, std::string(79, 'e') + "Z"), kGoOn);
  EXPECT_EQ(out_rec.writes(), (Lines{" " + text79 + "\n", " Z\n"}));
}

TEST_F(WriterTest, FreeFormTextIsUnchanged) {
  EXPECT_EQ(write_free(out, "it's \"quoted\"\ttab"), kGoOn);
  EXPECT_EQ(out_rec.writes(), (Lines{" it's \"quoted\"\ttab\n"}));
}

TEST_F(WriterTest, WriteLineAndFinishLine) {
  EXPECT_EQ(write_line(out, "abc"), kGoOn);
  EXPECT_EQ(write_line(out, ""), kGoOn);
  std::string built = "= Value=" + std::string(1024, 'x') + " Target=" + std::string(1024, 'y');
  const std::string expected = built + "\n";
  EXPECT_EQ(finish_line(out, built), kGoOn);
  EXPECT_EQ(out_rec.writes(), (Lines{"abc\n", "\n", expected}));
}

// Short lines are put together on the stack and long ones in memory: each is one whole write
// at every length around the border.
TEST_F(WriterTest, WriteLineIsOneWriteAtEveryLength) {
  for (const std::size_t length : {254U, 255U, 256U, 257U, 1024U, 3000U}) {
    std::string line(length, 'x');
    line.front() = 'a';
    line.back() = 'z';
    EXPECT_EQ(write_line(out, line), kGoOn);
    EXPECT_EQ(out_rec.writes(), (Lines{line + "\n"})) << length;
  }
}

// ---------------------------------------------------------------------------------------------
// Real descriptors: a pipe and a temporary file.

TEST(WriterFiles, PipeGetsWholeLinesEvenBeyondItsCapacity) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(ends[0], buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
  });
  Out out;
  out.out_fd = ends[1];
  const std::string big(300000, 'b');  // larger than the pipe: taken in parts, still one line
  EXPECT_EQ(write_line(out, "first"), kGoOn);
  EXPECT_EQ(write_line(out, big), kGoOn);
  EXPECT_EQ(write_free(out), kGoOn);
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(received, "first\n" + big + "\n \n");
}

TEST(WriterFiles, TemporaryFile) {
  char name[] = "/tmp/kxvalid_outline_XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  unlink(name);
  Out out;
  out.out_fd = fd;
  EXPECT_EQ(write_line(out, "Instruction File : x.ins"), kGoOn);
  EXPECT_EQ(write_line(out, ""), kGoOn);
  EXPECT_EQ(write_free(out, "done"), kGoOn);
  char buffer[256] = {};
  const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
  close(fd);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0)), "Instruction File : x.ins\n\n done\n");
}

// ---------------------------------------------------------------------------------------------
// A refused write ends the run with condition 38.

TEST(WriterFailure, FullDeviceEndsTheRunWith38) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  WriteRecorder err;
  ASSERT_TRUE(err.ok());
  Out out;
  out.out_fd = full;
  out.err_fd = err.fd();
  out.stack_trace = false;
  EXPECT_EQ(write_line(out, "lost"), RunEnd(38));
  EXPECT_EQ(err.writes(), (Lines{"kxvalid: No space left on device\n"
                                 "kxvalid: severe (38): cannot write output, unit 6, file (standard output)\n"}));
  // Every kind of write reports the same way and stops at the first refused line.
  std::string built = "a";
  EXPECT_EQ(finish_line(out, built), RunEnd(38));
  EXPECT_EQ(err.writes().size(), 1u);
  EXPECT_EQ(write_free(out, std::string(200, 'x')), RunEnd(38));
  EXPECT_EQ(err.writes().size(), 1u);
  EXPECT_EQ(write_free(out), RunEnd(38));
  EXPECT_EQ(err.writes().size(), 1u);
  close(full);
}

TEST(WriterFailure, ClosedDescriptorEndsTheRunWith38) {
  WriteRecorder err;  // first, so that it cannot take the number closed below
  ASSERT_TRUE(err.ok());
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  close(ends[1]);  // ends[1] now names no open file
  Out out;
  out.out_fd = ends[1];
  out.err_fd = err.fd();
  out.stack_trace = false;
  EXPECT_EQ(write_line(out, "x"), RunEnd(38));
  EXPECT_EQ(err.text(), "kxvalid: Bad file descriptor\n"
                        "kxvalid: severe (38): cannot write output, unit 6, file (standard output)\n");
}

TEST(WriterFailure, WithStackTraceByDefault) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  WriteRecorder err;
  ASSERT_TRUE(err.ok());
  Out out;
  out.out_fd = full;
  out.err_fd = err.fd();
  EXPECT_EQ(write_line(out, "lost"), RunEnd(38));
  close(full);
  const Lines got = err.writes();
  ASSERT_EQ(got.size(), 1u);  // diagnostic and trace in one write
  const std::string diag = "kxvalid: No space left on device\n"
                           "kxvalid: severe (38): cannot write output, unit 6, file (standard output)\n"
                           "Image              PC                Routine            Line        Source\n";
  EXPECT_EQ(got[0].substr(0, diag.size()), diag);
  EXPECT_GT(got[0].size(), diag.size());
}

}  // namespace
}  // namespace textio
