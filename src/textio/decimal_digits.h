// The decimal digits of a whole number of known length, two at a time and without a division:
// the number becomes a fixed-point fraction whose whole part is its leading pair, and each
// multiplication of the fraction by 100 brings the next pair above the point. The digits are
// gathered in a word, the first digit in the lowest byte, so that they are stored at once.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace textio {

namespace digits_detail {

// The text of 0 to 99 as words, the tens digit in the lower byte.
inline constexpr std::array<uint16_t, 100> kPairWords = [] {
  std::array<uint16_t, 100> words{};
  for (unsigned v = 0; v < 100; ++v) words[v] = static_cast<uint16_t>(('0' + v / 10) | ('0' + v % 10) << 8);
  return words;
}();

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

// The 8 digits of v < 10^8, leading zeros included, as a word: the first digit lowest.
inline uint64_t eight_digit_word(uint32_t v) {
  using namespace digits_detail;
  uint64_t scaled = v * kScale;
  uint64_t word = kPairWords[scaled >> kFractionBits];
  for (int pair = 1; pair < 4; ++pair) {
    scaled = (scaled & kFraction) * 100;
    word |= uint64_t{kPairWords[scaled >> kFractionBits]} << 16 * pair;
  }
  return word;
}

// The 3 digits of v < 10^3, leading zeros included, as a word: the first digit lowest.
inline uint32_t three_digit_word(uint32_t v) {
  using namespace digits_detail;
  const uint32_t hundreds = hundreds_of(v);
  return ('0' + hundreds) | uint32_t{kPairWords[v - 100 * hundreds]} << 8;
}

// The lowest `Bytes` bytes of `word` at `at`, the lowest first.
template <std::size_t Bytes, typename Word>
void store_lowest_first(Word word, char* at) {
  static_assert(Bytes <= sizeof(Word));
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, &word, Bytes);
  } else {
    for (std::size_t i = 0; i < Bytes; ++i) at[i] = static_cast<char>(word >> 8 * i);
  }
}

// The 11 digits of v < 10^11, leading zeros included, as two words, the first digit lowest:
// digits 1 to 8, and 9 to 11.
struct ElevenDigitWords {
  uint64_t first8;
  uint64_t last3;
};

inline ElevenDigitWords eleven_digit_words(uint64_t v) {
  const uint64_t first3 = three_digit_word(static_cast<uint32_t>(v / 100'000'000));
  const uint64_t last8 = eight_digit_word(static_cast<uint32_t>(v % 100'000'000));
  return {first3 | last8 << 24, last8 >> 40};
}

}  // namespace textio
