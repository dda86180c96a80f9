// The decimal digits of a whole number of known length, written two at a time without a
// division: the number becomes a fixed-point fraction whose whole part is its leading pair, and
// each multiplication of the fraction by 100 brings the next pair above the point.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace textio {

// "00" to "99", so that the digits of a number are written two at a time.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

namespace digits_detail {

// v / 10^6 for v < 10^8 as a fixed-point number with kFractionBits below the point: v times
// kScale, the ratio 2^48 / 10^6 rounded up. It is never below the exact value and above it by
// less than one unit of 10^-6, the last digit of the leading pair: so each of the three
// multiplications by 100 that follow brings up the exact next pair.
inline constexpr int kFractionBits = 48;
inline constexpr uint64_t kOne = uint64_t{1} << kFractionBits;
inline constexpr uint64_t kFraction = kOne - 1;
inline constexpr uint64_t kMillion = 1'000'000;
inline constexpr uint64_t kScale = (kOne + kMillion - 1) / kMillion;
inline constexpr uint64_t kBelowEight = 100'000'000;  // the numbers of 8 digits and fewer
static_assert(kBelowEight * (kScale * kMillion - kOne) < kOne, "the excess stays below 10^-6");
static_assert(kBelowEight * kScale < UINT64_MAX / 2 && kOne * 100 < UINT64_MAX / 2, "no product overflows");

// v / 100 as (v * 41) >> 12 for every v below 1000.
constexpr uint32_t hundreds_of(uint32_t v) { return v * 41 >> 12; }
constexpr bool hundreds_exact() {
  for (uint32_t v = 0; v < 1000; ++v) {
    if (hundreds_of(v) != v / 100) return false;
  }
  return true;
}
static_assert(hundreds_exact());

}  // namespace digits_detail

// The 2 digits of v < 100 at `at`.
inline void write_two_digits(uint64_t v, char* at) { std::memcpy(at, kDigitPairs.data() + 2 * v, 2); }

// The 8 digits of v < 10^8 at `at`, leading zeros included.
inline void write_eight_digits(uint32_t v, char* at) {
  using namespace digits_detail;
  uint64_t scaled = v * kScale;
  write_two_digits(scaled >> kFractionBits, at);
  for (int pair = 1; pair < 4; ++pair) {
    scaled = (scaled & kFraction) * 100;
    write_two_digits(scaled >> kFractionBits, at + 2 * pair);
  }
}

// The 3 digits of v < 10^3 at `at`, leading zeros included.
inline void write_three_digits(uint32_t v, char* at) {
  const uint32_t hundreds = digits_detail::hundreds_of(v);
  at[0] = static_cast<char>('0' + hundreds);
  write_two_digits(v - 100 * hundreds, at + 1);
}

// The 11 digits of v < 10^11 at `at`, leading zeros included: the first 3 and the last 8 apart.
inline void write_eleven_digits(uint64_t v, char* at) {
  write_three_digits(static_cast<uint32_t>(v / 100'000'000), at);
  write_eight_digits(static_cast<uint32_t>(v % 100'000'000), at + 3);
}

}  // namespace textio
