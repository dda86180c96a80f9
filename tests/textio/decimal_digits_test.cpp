/*
 * Checks the routines that turn a number into words of decimal digits against what snprintf prints
 * for the same number. Each test runs through a set of values, stores the digits inside a guarded
 * buffer, then compares the text written and the bytes on both sides of it. Eleven digits come as
 * two words, stored one behind the other.
 */
#include "textio/decimal_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/random.h"

namespace textio {
namespace {

// The digits printf gives, zero-padded to `width`.
std::string printed(uint64_t v, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*llu", width, static_cast<unsigned long long>(v));
  return text;
}

// A buffer of guard bytes around the place written, so that a write beyond its length shows.
struct Guarded {
  // The place written starts 8 bytes into the 64, so 11 digits leave 45 guard bytes behind them.
  static constexpr std::size_t kGuard = 8;
  std::vector<char> bytes = std::vector<char>(64, '#');
  char* at() { return bytes.data() + kGuard; }
  std::string written(std::size_t length) const { return std::string(bytes.data() + kGuard, length); }
  bool untouched_before() const { return std::string(bytes.data(), kGuard) == std::string(kGuard, '#'); }
  bool untouched_from(std::size_t length) const {
    return std::string(bytes.data() + kGuard + length, bytes.data() + bytes.size()) ==
           std::string(bytes.size() - kGuard - length, '#');
  }
};

// Values where a lane or a digit carries, and a spread over the whole range.
std::vector<uint64_t> values_below(uint64_t limit, uint64_t step) {
  std::vector<uint64_t> values;
  for (uint64_t v = 0; v < limit; v += step) values.push_back(v);
  // p = 1000 adds 999, 1000, 1001, 4999 and 5000. With a power of ten as limit, p reaches it, so
  // limit - 1 is tested too.
  for (uint64_t p = 1; p <= limit; p *= 10) {
    for (const uint64_t v : {p - 1, p, p + 1, 5 * p - 1, 5 * p}) {
      if (v < limit) values.push_back(v);
    }
  }
  return values;
}

TEST(DecimalDigits, EightDigitsAsPrintfGivesThem) {
  // Every value below 10^4 in each half, and a stride through the rest.
  std::vector<uint64_t> values = values_below(100'000'000, 9'973);
  for (uint64_t v = 0; v < 10'000; ++v) {
    values.push_back(v);
    values.push_back(v * 10'000);
    // v = 12 gives 129987: the halves 0012 and 9987 add up to 9999.
    values.push_back(v * 10'000 + 9'999 - v);
  }
  for (const uint64_t v : values) {
    Guarded buffer;
    store_lowest_first<8>(eight_digit_word(static_cast<uint32_t>(v)), buffer.at());
    ASSERT_EQ(buffer.written(8), printed(v, 8)) << v;
    ASSERT_TRUE(buffer.untouched_before() && buffer.untouched_from(8)) << v;
  }
}

TEST(DecimalDigits, ThreeDigitsAsPrintfGivesThem) {
  for (uint32_t v = 0; v < 1'000; ++v) {
    Guarded buffer;
    store_lowest_first<3>(three_digit_word(v), buffer.at());
    ASSERT_EQ(buffer.written(3), printed(v, 3)) << v;
    ASSERT_TRUE(buffer.untouched_before() && buffer.untouched_from(3)) << v;
  }
}

TEST(DecimalDigits, ElevenDigitsAsPrintfGivesThem) {
  std::vector<uint64_t> values = values_below(100'000'000'000, 1'000'003);
  uint64_t state = 2026;
  for (int i = 0; i < 20'000; ++i) {
    testsupport::advance(state);
    // The shift leaves 53 bits, well above the range of eleven digits, before the remainder cuts
    // them down.
    values.push_back((state >> 11) % 100'000'000'000);
  }
  for (const uint64_t v : values) {
    Guarded buffer;
    const ElevenDigitWords words = eleven_digit_words(v);
    store_lowest_first<8>(words.first8, buffer.at());
    // 12345678901 is stored as 12345678 and, 8 bytes on, 901.
    store_lowest_first<3>(words.last3, buffer.at() + 8);
    ASSERT_EQ(buffer.written(11), printed(v, 11)) << v;
    ASSERT_TRUE(buffer.untouched_before() && buffer.untouched_from(11)) << v;
  }
}

}  // namespace
}  // namespace textio
