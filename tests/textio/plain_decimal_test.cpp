// Short plain decimals are read eight digits at a time, inline; every other number is scanned
// once and converted in stages. All must give the same status and the same double, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/random.h"
#include "textio/numread.h"

namespace textio {
namespace {

constexpr double kOld = 777.25;

uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }

// The nearest double of a field of a sign, digits and at most one point, read by the library.
double nearest_double(std::string_view field) {
  const bool negative = !field.empty() && field.front() == '-';
  if (!field.empty() && (field.front() == '-' || field.front() == '+')) field.remove_prefix(1);
  double magnitude = 0.0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), magnitude);
  EXPECT_TRUE(ec == std::errc() && end == field.data() + field.size()) << field;
  return negative ? -magnitude : magnitude;
}

// Reads `text` from a buffer of exactly its length, and again from the start of a longer one
// whose bytes after the text are digits: a reading that looked past its text would differ.
NumStatus read_in_both_buffers(const std::string& text, double& value) {
  const std::vector<char> exact(text.begin(), text.end());
  double again = kOld;
  const std::string longer = text + "98765432109876543210";
  const NumStatus status = read_real(std::string_view(exact.data(), exact.size()), value);
  EXPECT_EQ(read_real(std::string_view(longer).substr(0, text.size()), again), status) << text;
  EXPECT_EQ(bits(again), bits(value)) << text;
  return status;
}

// What a field followed by "*" and `rest` reads as: a repeat count, valid when it is an integer
// in the 32-bit range, then the value after it (nothing after "*" is a null value).
void expect_repeat_count(const std::string& field, const std::string& rest, NumStatus status, double value) {
  const bool integer = field.find('.') == std::string::npos;
  const double count = nearest_double(field);
  if (!integer || count < -2147483648.0 || count > 2147483647.0) {
    EXPECT_EQ(status, NumStatus::kConversion) << field << "*" << rest;
    EXPECT_EQ(bits(value), bits(kOld)) << field << "*" << rest;
  } else {
    EXPECT_EQ(status, NumStatus::kOk) << field << "*" << rest;
    EXPECT_EQ(bits(value), bits(rest.empty() ? kOld : nearest_double(rest))) << field << "*" << rest;
  }
}

// Random plain decimals: 1 to 18 digits, leading zeros, the point anywhere or nowhere, a sign or
// none, an exponent of 1 to 4 digits or none, blanks before, and after them a terminator and
// more, the end, or "*" and a value. Their lengths cross 8 and 16, so the texts end inside a
// word, at its edge and beyond it.
TEST(PlainDecimal, ReadsAsTheNearestDoubleLikeTheLongWay) {
  uint64_t state = 2024;
  const auto next = [&state](uint64_t below) {
    testsupport::advance(state);
    return (state >> 33) % below;
  };
  const std::string signs[] = {"", "-", "+"};
  const std::string afters[] = {"", " ", "\t", ",", "/", ")", " 12", ",7", "/x", ")("};
  for (int i = 0; i < 200000; ++i) {
    const std::size_t digit_count = 1 + next(18);
    std::string digits;
    const std::size_t zeros = next(4) == 0 ? next(digit_count + 1) : 0;
    for (std::size_t d = 0; d < digit_count; ++d) digits.push_back(d < zeros ? '0' : static_cast<char>('0' + next(10)));
    const std::size_t point = next(digit_count + 2);  // beyond the last digit: no point
    std::string field = signs[next(3)];
    for (std::size_t d = 0; d <= digit_count; ++d) {
      if (d == point) field.push_back('.');
      if (d < digit_count) field.push_back(digits[d]);
    }
    const std::string blanks(next(3) == 0 ? next(3) : 0, ' ');

    double value = kOld;
    if (next(4) == 0) {
      // With an exponent: short ones are read in the same pass when the value stays exact.
      const std::string letters = "eEdDqQ";
      std::string exponent_digits = std::to_string(next(120));  // far from overflow and underflow
      exponent_digits.insert(0, next(5 - std::min<std::size_t>(4, exponent_digits.size())), '0');  // 1 to 4 digits
      const std::string exponent = signs[next(3)] + exponent_digits;
      const NumStatus status = read_in_both_buffers(blanks + field + letters[next(6)] + exponent + afters[next(std::size(afters))], value);
      ASSERT_EQ(status, NumStatus::kOk) << field << exponent;
      ASSERT_EQ(bits(value), bits(nearest_double(field + "e" + exponent))) << field << "e" << exponent;
      continue;
    }
    if (next(5) == 0) {
      const std::string rest = next(2) == 0 ? "" : "3.5";
      const NumStatus status = read_in_both_buffers(blanks + field + "*" + rest, value);
      expect_repeat_count(field, rest, status, value);
      continue;
    }
    const NumStatus status = read_in_both_buffers(blanks + field + afters[next(std::size(afters))], value);
    ASSERT_EQ(status, NumStatus::kOk) << field;
    ASSERT_EQ(bits(value), bits(nearest_double(field))) << field;
  }
}

struct Row {
  std::string text;
  int32_t status;
  double value;  // kOld when the target keeps its value
};

TEST(PlainDecimal, Edges) {
  const std::vector<Row> rows = {
      // Up to 7 digits on a side are read in one word, 8 need a second, 15 in all are exact.
      {"1234567.1234567", 0, 1234567.1234567},
      {"-12345678.1234567", 0, -12345678.1234567},
      {"-1234567", 0, -1234567.0},
      {"-12345678", 0, -12345678.0},
      {"+1234567.5", 0, 1234567.5},
      {"-1234567.12345678", 0, -1234567.12345678},
      {"1234567.12345678", 0, 1234567.12345678},
      {"123456789012345", 0, 123456789012345.0},
      {"1234567890123456", 0, 1234567890123456.0},
      {"12345678.12345678", 0, 12345678.12345678},
      {"9007199254740993", 0, 9007199254740992.0},
      {"0.000000000000000000000000012345678", 0, 0.000000000000000000000000012345678},
      // 22 decimals divide by an exact power of ten; 23 go the long way.
      {"0.0000000000000000000001", 0, 1e-22},
      {"0.00000000000000000000001", 0, 1e-23},
      {"1.0000000000000000000001", 0, 1.0},
      {"00000000000000000000012.5", 0, 12.5},
      {"-0.0", 0, -0.0},
      {"-0", 0, -0.0},
      {"-.0", 0, -0.0},
      {".5", 0, 0.5},
      {"5.", 0, 5.0},
      {"-5.", 0, -5.0},
      {"0.1", 0, 0.1},
      {"0.3", 0, 0.3},
      {"1.1", 0, 1.1},
      {"\n\t 42", 0, 42.0},
      {"5,", 0, 5.0},
      {"5/", 0, 5.0},
      {"5)", 0, 5.0},
      {"1*2", 0, 2.0},
      {"12345678*2", 0, 2.0},
      {"1.5*2", 64, kOld},
      {".t", 0, -1.0},
      {"1.5e3", 0, 1500.0},
      {"1.5d3", 0, 1500.0},
      {"1.5Q-3", 0, 0.0015},
      {"0.1703428370954E+00", 0, 0.1703428370954},
      {"-0.7201925617357E-13", 0, -0.7201925617357E-13},  // 26 places: the long way
      {"0.1000000000000E-07", 0, 0.1e-7},
      {"123E+20", 0, 123e20},
      {"1E22", 0, 1e22},
      {"1E23", 0, 1e23},
      {"1.E5", 0, 1e5},
      {".5E1", 0, 5.0},
      {"5E+0005", 0, 5e5},
      {"-0E5", 0, -0.0},
      {"1.5e", 0, 1.5},
      {"1.5e 3", 0, 1.5},
      {"1-5", 0, 1e-5},
      {"1.0+5", 0, 1e5},
      {"1e2*5", 64, kOld},
      {"1e400", 64, kOld},
      {"1e+", 59, kOld},
      {"1e5e", 59, kOld},
      {"1e5.", 64, kOld},
      {".e5", 59, kOld},
      {"e5", 59, kOld},
      {"+.", 59, kOld},
      {".", 59, kOld},
      {"-", 59, kOld},
      {"+", 59, kOld},
      {"1.2.3", 59, kOld},
      {"12345678.1.", 59, kOld},
      {"12a", 59, kOld},
      {"1234567a", 59, kOld},
      {"12345678a", 59, kOld},
      {"1.2345678a", 59, kOld},
      {"12:", 59, kOld},
      {"12\xB0", 59, kOld},
      {"12\xBA", 59, kOld},
      {"12\xFF", 59, kOld},
      {"\xD9\xA1", 59, kOld},  // an Arabic-Indic digit one: no digit here
      {"1\xD9\xA1", 59, kOld},
      {"1.\xD9\xA1", 59, kOld},
      {std::string("12\0", 3), 59, kOld},
      {std::string("12.5\0", 5), 59, kOld},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("text '" + row.text + "'");
    double value = kOld;
    EXPECT_EQ(static_cast<int32_t>(read_in_both_buffers(row.text, value)), row.status);
    EXPECT_EQ(bits(value), bits(row.value)) << "read " << value << ", want " << row.value;
  }
}

}  // namespace
}  // namespace textio
