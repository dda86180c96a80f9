// The numeric slots of fixed-layout lines: the integer slot of width w and the 17-column
// general real slot with 11 significant digits.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "textio/decimal_digits.h"
#include "textio/inlining.h"
#include "textio/outline.h"

namespace textio {
namespace {

constexpr int kRealWidth = kSlotColumns;
constexpr int kSignificant = 11;   // significant digits it shows
constexpr int kFixedWidth = 13;    // columns of the fixed-point form; 4 blanks follow it
constexpr std::string_view kFixedTail = "    ";

std::string asterisks(int width) { return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*'); }

// The exponent e of 0.ddddddddddd x 10^e into `text`: "E", sign, two digits for |e| <= 99; sign
// and three digits without the letter for 100 <= |e| <= 999. Its length, 0 when it cannot be written.
int exponent_text(int e, char (&text)[8]) {
  const char sign = e < 0 ? '-' : '+';
  const int magnitude = e < 0 ? -e : e;
  int n = 0;
  if (magnitude <= 99) {
    text[n++] = 'E';
    text[n++] = sign;
  } else if (magnitude <= 999) {
    text[n++] = sign;
    text[n++] = static_cast<char>('0' + magnitude / 100);
  } else {
    return 0;
  }
  text[n++] = static_cast<char>('0' + magnitude / 10 % 10);
  text[n++] = static_cast<char>('0' + magnitude % 10);
  return n;
}

}  // namespace

std::string int_slot(int32_t v, int w) {
  // Through 64 bits, so that -2147483648 has a magnitude.
  const int64_t wide = v;
  std::string text = std::to_string(wide < 0 ? -wide : wide);
  if (wide < 0) text.insert(0, 1, '-');
  if (w < 0) w = 0;
  if (static_cast<int>(text.size()) > w) return asterisks(w);
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

namespace {

constexpr int64_t kLowest11 = 10'000'000'000;   // the smallest number of 11 digits
constexpr int64_t kBeyond11 = 100'000'000'000;  // the smallest number of 12 digits

// Powers of ten as their nearest doubles, 10^-kPowerRange to 10^kPowerRange: exact up to 10^22,
// within half a unit of their last bit beyond.
constexpr int kPowerRange = 40;
constexpr double kNearestPowers[2 * kPowerRange + 1] = {
    1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30,
    1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19,
    1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8,
    1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3,
    1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
    1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25,
    1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36,
    1e37, 1e38, 1e39, 1e40};

double nearest_power_of_ten(int e) { return kNearestPowers[e + kPowerRange]; }

// The guesses of k (below) for which both 10^guess and the scale 10^(11-k) are in the table.
constexpr int kLowestGuess = kSignificant - kPowerRange;
constexpr int kHighestGuess = kPowerRange;

// How far from a half the scaled value must stay for the quick way to round it. Scaling by a
// nearest power takes two roundings of at most 2^-53 each of a value below 10^11 + 1, an error
// below 2.3e-5: the margin is far larger, and a value this close to a tie is rare.
constexpr double kTieMargin = 1.0 / 1024;

// The quick way, for the values from about 1e-30 to 1e40: the 11 digits N of x and k, with
// 10^(k-1) <= N x 10^(k-11) < 10^k. x times 10^(11-k) is scaled in double arithmetic and
// rounded to the whole number N; when that lies within 1/2 - kTieMargin of the scaled value,
// the exact product x times 10^(11-k) lies within 1/2 of N, so N is its correctly rounded value
// and no tie is possible. Any k passes this check only with the right N: a k one too high
// gives 10^10 only where the right answer carries into a new digit and so is the same. Values
// close to a tie, out of range, zero, subnormal or not finite take the long way.
bool eleven_digits_quick(double magnitude, uint64_t& n, int& k) {
  // 2^e <= x < 2^(e+1), with e the unbiased binary exponent of a normal x; then the guess
  // floor(e log10 2) + 1 is k or k - 1 (78913 / 2^18 is log10 2 closely enough here), and
  // x >= 10^guess tells which.
  const int binary_exponent = static_cast<int>(std::bit_cast<uint64_t>(magnitude) >> 52) - 1023;
  const int guess = (binary_exponent * 78913 >> 18) + 1;
  if (guess < kLowestGuess || guess > kHighestGuess) return false;
  k = guess + (magnitude >= nearest_power_of_ten(guess) ? 1 : 0);
  const int scale = kSignificant - k;
  const double scaled = magnitude * nearest_power_of_ten(scale);
  const auto rounded = static_cast<int64_t>(scaled + 0.5);
  if (rounded < kLowest11 || rounded >= kBeyond11) return false;
  if (std::fabs(scaled - static_cast<double>(rounded)) > 0.5 - kTieMargin) return false;
  n = static_cast<uint64_t>(rounded);
  return true;
}

// The 11 significant digits of |x| (x finite and not zero), correctly rounded from its exact
// binary value, and k with 10^(k-1) <= rounded |x| < 10^k, the long way: std::to_chars with 10
// digits after the point rounds the exact value, and a value lying exactly halfway between two
// 11-digit results rounds to the one whose last digit is even (round-half-even on the exact
// value): 100000000005 prints as 0.10000000000E+12, 100000000015 as 0.10000000002E+12,
// 12345678901.5 as 12345678902. The magnitude k comes from the rounded value, so a rounding
// that carries into a new digit (99999999999.6 -> 1.0000000000e+11) moves k up by one.
KXVALID_RARE [[gnu::cold]] bool eleven_digits_long(double magnitude, char (&digits)[kSignificant], int& k) {
  char buffer[48];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                    kSignificant - 1);
  if (result.ec != std::errc{}) return false;
  // "d.dddddddddde+XX" or "d.dddddddddde-XXX".
  const char* e_at = std::find(buffer, result.ptr, 'e');
  if (e_at - buffer != kSignificant + 1) return false;
  digits[0] = buffer[0];
  std::copy(static_cast<const char*>(buffer) + 2, e_at, digits + 1);
  int exponent = 0;
  const char* exp_begin = e_at + 1 + (e_at[1] == '+' ? 1 : 0);
  if (std::from_chars(exp_begin, result.ptr, exponent).ec != std::errc{}) return false;
  k = exponent + 1;
  return true;
}

}  // namespace

namespace {

void fill_asterisks(char* slot) { std::fill_n(slot, kRealWidth, '*'); }

// The character c as byte `place` of a word, the lowest being 0.
uint64_t byte_at(char c, int place) { return uint64_t{static_cast<unsigned char>(c)} << 8 * place; }

// The word `part` with `mark` put in after its first `bytes` bytes (the lowest): the bytes
// from there on move up by one, and the highest byte drops off.
uint64_t insert_byte(uint64_t part, int bytes, char mark) {
  const uint64_t kept = (uint64_t{1} << 8 * bytes) - 1;
  return (part & kept) | byte_at(mark, bytes) | (part & ~kept) << 8;
}

// The 17 columns, given as column 1, columns 2 to 9, 10 to 13 and 14 to 17, at `slot` and at
// `copy`: stored from registers, so that no byte written is read back.
void store_slot(char column_1, uint64_t columns_2_to_9, uint64_t columns_10_to_13, uint64_t columns_14_to_17,
                char* slot, char* copy) {
  for (char* out : {slot, copy}) {
    out[0] = column_1;
    store_lowest_first<8>(columns_2_to_9, out + 1);
    store_lowest_first<4>(columns_10_to_13, out + 9);
    store_lowest_first<4>(columns_14_to_17, out + 13);
  }
}

// The fixed-point form of the slot for the 11 digits N of a value with 0 <= k <= 11: k integer
// digits, the point and 11 - k decimals in columns 2 to 13, then 4 blanks. Column 1 holds the
// sign, the "0" of a value below 1, or a blank. The point is put in among the digits' words.
void write_fixed_slot(bool negative, uint64_t n, int k, char* slot, char* copy) {
  static_assert(kSignificant == 11 && kFixedWidth == 13, "the digits and the point fill 8 + 4 bytes");
  const ElevenDigitWords digits = eleven_digit_words(n);
  uint64_t columns_2_to_9 = digits.first8;
  uint64_t columns_10_to_13 = 0;
  if (k < 8) {
    columns_2_to_9 = insert_byte(digits.first8, k, '.');
    columns_10_to_13 = digits.first8 >> 56 | digits.last3 << 8;
  } else {
    columns_10_to_13 = insert_byte(digits.last3, k - 8, '.');
  }
  const char column_1 = negative ? '-' : (k == 0 ? '0' : ' ');
  constexpr uint64_t kFourBlanks = 0x20202020;
  store_slot(column_1, columns_2_to_9, columns_10_to_13, kFourBlanks, slot, copy);
}

// The exponent form of the slot for the 11 digits N of a value with 1 <= |k| <= 99 outside the
// fixed-point range: "0." or "-.", the digits, "E", the exponent's sign and two digits.
void write_exponent_slot(bool negative, uint64_t n, int k, char* slot, char* copy) {
  const ElevenDigitWords digits = eleven_digit_words(n);
  const int magnitude = k < 0 ? -k : k;
  const uint64_t exponent = byte_at('E', 0) | byte_at(k < 0 ? '-' : '+', 1) |
                            byte_at(static_cast<char>('0' + magnitude / 10), 2) |
                            byte_at(static_cast<char>('0' + magnitude % 10), 3);
  const uint64_t columns_2_to_9 = byte_at('.', 0) | digits.first8 << 8;
  const uint64_t columns_10_to_13 = digits.first8 >> 56 | digits.last3 << 8;
  store_slot(negative ? '-' : '0', columns_2_to_9, columns_10_to_13, exponent, slot, copy);
}

// The 17 columns of the real slot for x at `slot`, laid out from its digits and k.
void write_general_slot(double x, char* slot) {
  const bool negative = std::signbit(x);
  const double magnitude = std::fabs(x);
  char digits[kSignificant];
  int k = 0;
  if (std::isnan(x) || std::isinf(x)) {  // never reaches the slot
    fill_asterisks(slot);
    return;
  }
  if (x == 0.0) {
    // Zero, and negative zero without its sign.
    kZeroRealSlot.copy(slot, kZeroRealSlot.size());
    return;
  }
  if (!eleven_digits_long(magnitude, digits, k)) {
    fill_asterisks(slot);
    return;
  }
  // The number is written from its end: digits with the point among them, then the sign and
  // the "0" of a number below 1 when a column is left for it.
  char number[kRealWidth + 8];
  int width = kRealWidth;
  std::string_view tail;
  char exponent[8];
  int used = 0;
  if (k >= 0 && k <= kSignificant) {
    // Fixed-point form: k integer digits, the point, 11 - k decimals, in 13 columns and 4 blanks.
    width = kFixedWidth;
    tail = kFixedTail;
    for (int i = 0; i < k; ++i) number[used++] = digits[i];
    number[used++] = '.';
    for (int i = k; i < kSignificant; ++i) number[used++] = digits[i];
  } else {
    // Exponent form: 0.ddddddddddd and the exponent, in 17 columns.
    const int exp_length = exponent_text(k, exponent);
    if (exp_length == 0) {
      fill_asterisks(slot);
      return;
    }
    number[used++] = '.';
    for (int i = 0; i < kSignificant; ++i) number[used++] = digits[i];
    for (int i = 0; i < exp_length; ++i) number[used++] = exponent[i];
  }
  const bool below_one = width == kRealWidth || k == 0;
  const int sign = negative ? 1 : 0;
  const bool zero_fits = below_one && sign + used + 1 <= width;
  const int length = sign + (zero_fits ? 1 : 0) + used;
  if (length > width) {
    fill_asterisks(slot);
    return;
  }
  char* out = std::fill_n(slot, width - length, ' ');
  if (negative) *out++ = '-';
  if (zero_fits) *out++ = '0';
  out = std::copy_n(number, used, out);
  tail.copy(out, tail.size());
}

// The 17 columns of the real slot for x at `slot`, for every x the quick way does not write:
// zero, values far from 1 or close to a tie; then copied to `copy`. Kept out of line, so that
// the quick way needs no registers saved.
KXVALID_RARE void write_other_real_slot(double x, char* slot, char* copy) {
  write_general_slot(x, slot);
  if (copy != slot) std::memcpy(copy, slot, kRealWidth);
}

// The 17 columns of the real slot for x at `slot` and at `copy`.
void write_real_slot(double x, char* slot, char* copy) {
  uint64_t n = 0;
  int k = 0;
  if (eleven_digits_quick(std::fabs(x), n, k)) {
    static_assert(-kLowestGuess <= 99 && kHighestGuess + 1 <= 99, "the quick way's exponents have two digits");
    if (k >= 0 && k <= kSignificant) {
      write_fixed_slot(std::signbit(x), n, k, slot, copy);
    } else {
      write_exponent_slot(std::signbit(x), n, k, slot, copy);
    }
    return;
  }
  write_other_real_slot(x, slot, copy);
}

}  // namespace

void append_real_slot(std::string& line, double x) {
  char slot[kRealWidth];
  write_real_slot(x, slot, slot);
  line.append(slot, kRealWidth);
}

char* put_real_slot(char* at, double x, RealSlotMemo& memo) {
  if (const auto bits = std::bit_cast<uint64_t>(x); bits != memo.bits) {
    // Written into the line and the memo alike: a copy of the line's new bytes would have to
    // wait until they are stored.
    memo.bits = bits;
    write_real_slot(x, at, memo.slot.data());
  } else {
    std::memcpy(at, memo.slot.data(), kSlotColumns);
  }
  return at + kSlotColumns;
}

}  // namespace textio
