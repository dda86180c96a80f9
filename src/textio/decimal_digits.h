// The decimal digits of a whole number of known length, written without a loop or a division:
// the number is split into lanes of one 64-bit word, and every lane is divided by 100 or 10 at
// once by a multiplication and a shift that are exact for the lane's range.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace textio {

// floor(v / 100) as (v * kHundredth) >> kHundredthShift for every v below 10^4, and
// floor(v / 10) as (v * kTenth) >> kTenthShift for every v below 100.
inline constexpr uint64_t kHundredth = 5243;
inline constexpr int kHundredthShift = 19;
inline constexpr uint64_t kTenth = 103;
inline constexpr int kTenthShift = 10;

namespace digits_detail {

constexpr bool divides_exactly(uint64_t factor, int shift, uint64_t divisor, uint64_t below) {
  for (uint64_t v = 0; v < below; ++v) {
    if ((v * factor) >> shift != v / divisor) return false;
  }
  return true;
}
static_assert(divides_exactly(kHundredth, kHundredthShift, 100, 10'000));
static_assert(divides_exactly(kTenth, kTenthShift, 10, 100));

inline constexpr uint64_t kAsciiZeros = 0x3030'3030'3030'3030;  // '0' in every byte

}  // namespace digits_detail

// The 8 digits of v < 10^8 at `at`, leading zeros included.
inline void write_eight_digits(uint32_t v, char* at) {
  if constexpr (std::endian::native == std::endian::little) {
    // Two halves of 4 digits in 32-bit lanes, four pairs in 16-bit lanes, eight digits in bytes.
    // The leading part always takes the low lane, which lands first in memory.
    const uint64_t halves = (v / 10'000) | uint64_t{v % 10'000} << 32;
    const uint64_t hundreds = (halves * kHundredth) >> kHundredthShift & 0x0000'007F'0000'007F;
    const uint64_t pairs = hundreds | (halves - 100 * hundreds) << 16;
    const uint64_t tens = (pairs * kTenth) >> kTenthShift & 0x000F'000F'000F'000F;
    const uint64_t digits = tens | (pairs - 10 * tens) << 8;
    const uint64_t text = digits + digits_detail::kAsciiZeros;
    std::memcpy(at, &text, sizeof text);
  } else {
    for (int i = 7; i >= 0; --i, v /= 10) at[i] = static_cast<char>('0' + v % 10);
  }
}

// The 3 digits of v < 10^3 at `at`, leading zeros included, and one more byte after them that
// the caller writes over: the digits are stored as one 32-bit word.
inline void write_three_digits(uint32_t v, char* at) {
  const auto hundreds = static_cast<uint32_t>((v * kHundredth) >> kHundredthShift);
  const uint32_t pair = v - 100 * hundreds;
  const auto tens = static_cast<uint32_t>((pair * kTenth) >> kTenthShift);
  const uint32_t ones = pair - 10 * tens;
  const uint32_t digits = std::endian::native == std::endian::little ? hundreds | tens << 8 | ones << 16
                                                                     : hundreds << 24 | tens << 16 | ones << 8;
  const uint32_t text = digits + static_cast<uint32_t>(digits_detail::kAsciiZeros);
  std::memcpy(at, &text, sizeof text);
}

// The 11 digits of v < 10^11 at `at`, leading zeros included: the first 3 and the last 8 apart.
// The first 3 are written first, as they take a byte more.
inline void write_eleven_digits(uint64_t v, char* at) {
  write_three_digits(static_cast<uint32_t>(v / 100'000'000), at);
  write_eight_digits(static_cast<uint32_t>(v % 100'000'000), at + 3);
}

}  // namespace textio
