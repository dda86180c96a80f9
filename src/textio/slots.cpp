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

#include "textio/outline.h"
#include "textio/powers.h"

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

// The quick way for the values that benchmark outputs hold, from 1e-11 to 1e33: N, the digits
// scaled to a whole number, is guessed in double arithmetic and then checked: N times the power
// of ten, computed from two exact doubles and so rounded correctly, must give x back. Such an x
// lies within half a unit of its last bit of N x 10^(k-11), which is far less than half a unit
// of the 11th digit, so N is the correctly rounded answer (a tie cannot occur). The check fails
// for x of more than 11 digits or a wrong guess, and the caller takes the long way.
bool eleven_digits_quick(double magnitude, uint64_t& n, int& k) {
  // 2^(b-1) <= x < 2^b for a normal x, with b - 1 its unbiased binary exponent; then
  // floor((b-1) log10 2) + 1 is k or k - 1 (78913 / 2^18 is log10 2 closely enough here).
  const auto biased = static_cast<int>(std::bit_cast<uint64_t>(magnitude) >> 52 & 0x7FF);
  int guess = ((biased - 1023) * 78913 >> 18) + 1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int scale = kSignificant - guess;  // N = x * 10^scale
    if (scale < -kLargestExactPower || scale > kLargestExactPower) return false;
    const double power = kExactPowersOfTen[scale < 0 ? -scale : scale];
    const double scaled = scale < 0 ? magnitude / power : magnitude * power;
    const auto guessed = static_cast<int64_t>(scaled + 0.5);  // a guess: the check below decides
    if (guessed >= kBeyond11) {
      ++guess;
      continue;
    }
    if (guessed < kLowest11) return false;
    const double back = scale < 0 ? static_cast<double>(guessed) * power : static_cast<double>(guessed) / power;
    if (back != magnitude) return false;
    n = static_cast<uint64_t>(guessed);
    k = guess;
    return true;
  }
  return false;
}

// The 11 digits of N (an 11-digit whole number), in two halves of 5 and 6 digits written side by
// side so that their divisions overlap.
void write_digits(uint64_t n, char (&digits)[kSignificant]) {
  auto high = static_cast<uint32_t>(n / 1'000'000);
  auto low = static_cast<uint32_t>(n % 1'000'000);
  for (int i = 5; i >= 0; --i, low /= 10, high /= 10) {
    digits[5 + i] = static_cast<char>('0' + low % 10);
    if (i > 0) digits[i - 1] = static_cast<char>('0' + high % 10);
  }
}

// The 11 significant digits of |x| (x finite and not zero), correctly rounded from its exact
// binary value, and k with 10^(k-1) <= rounded |x| < 10^k, the long way: std::to_chars with 10 digits after the point rounds the exact value, and a value
// lying exactly halfway between two 11-digit results rounds to the one whose last digit is even
// (round-half-even on the exact value): 100000000005 prints as 0.10000000000E+12, 100000000015
// as 0.10000000002E+12, 12345678901.5 as 12345678902. The magnitude k comes from the rounded
// value, so a rounding that carries into a new digit (99999999999.6 -> 1.0000000000e+11) moves
// k up by one.
// Rare: kept out of the flattened command loop.
[[gnu::noinline]] bool eleven_digits_long(double magnitude, char (&digits)[kSignificant], int& k) {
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

using Slot = std::array<char, kRealWidth>;

void fill_asterisks(Slot& slot) { slot.fill('*'); }

// "00" to "99", so that the digits of a number are written two at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The last two digits of `part` at `at`; `part` loses them.
void put_pair(uint32_t& part, char* at) {
  std::memcpy(at, kDigitPairs.data() + 2 * (part % 100), 2);
  part /= 100;
}

// The 11 digits of N (an 11-digit whole number): the first 3 and the last 8 apart, so that
// each part is taken apart in 32-bit arithmetic, two digits at a time.
void write_digits_in_pairs(uint64_t n, char* digits) {
  auto high = static_cast<uint32_t>(n / 100'000'000);
  auto low = static_cast<uint32_t>(n % 100'000'000);
  for (int at = kSignificant - 2; at >= 3; at -= 2) put_pair(low, digits + at);
  put_pair(high, digits + 1);
  digits[0] = static_cast<char>('0' + high);
}

// The fixed-point form of the slot for the 11 digits N of a value with 0 <= k <= 11: k integer
// digits, the point and 11 - k decimals in columns 2 to 13, then 4 blanks. Column 1 holds the
// sign, the "0" of a value below 1, or a blank: the digits and the point fill the other 12
// columns in every case. The slot is put together in a longer scratch line, so that every copy
// has a fixed length: all digits, then from the point on all digits from the k-th again.
void write_fixed_slot(bool negative, uint64_t n, int k, Slot& slot) {
  char digits[2 * kSignificant] = {};  // the 11 digits; the second copy takes zero bytes along, which the tail covers
  write_digits_in_pairs(n, digits);
  const auto integer_digits = static_cast<std::size_t>(k);
  char scratch[kRealWidth + kSignificant];
  scratch[0] = negative ? '-' : (k == 0 ? '0' : ' ');
  std::memcpy(scratch + 1, digits, kSignificant);
  std::memcpy(scratch + 2 + integer_digits, digits + integer_digits, kSignificant);
  scratch[1 + integer_digits] = '.';
  kFixedTail.copy(scratch + kFixedWidth, kFixedTail.size());
  std::memcpy(slot.data(), scratch, kRealWidth);
}

// The 17 columns of the real slot for x into `slot`.
void write_real_slot(double x, Slot& slot) {
  if (std::isnan(x) || std::isinf(x)) {  // never reaches the slot
    fill_asterisks(slot);
    return;
  }
  if (x == 0.0) {
    // Zero, and negative zero without its sign.
    constexpr std::string_view kZero = " 0.0000000000    ";
    kZero.copy(slot.data(), slot.size());
    return;
  }
  const bool negative = std::signbit(x);
  const double magnitude = std::fabs(x);
  char digits[kSignificant];
  int k = 0;
  if (uint64_t n = 0; eleven_digits_quick(magnitude, n, k)) {
    if (k >= 0 && k <= kSignificant) {
      write_fixed_slot(negative, n, k, slot);
      return;
    }
    write_digits(n, digits);
  } else if (!eleven_digits_long(magnitude, digits, k)) {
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
  char* out = std::fill_n(slot.data(), width - length, ' ');
  if (negative) *out++ = '-';
  if (zero_fits) *out++ = '0';
  out = std::copy_n(number, used, out);
  tail.copy(out, tail.size());
}

}  // namespace

void append_real_slot(std::string& line, double x) {
  Slot slot;
  write_real_slot(x, slot);
  line.append(slot.data(), slot.size());
}

char* put_real_slot(char* at, double x, RealSlotMemo& memo) {
  const auto bits = std::bit_cast<uint64_t>(x);
  const uint64_t now = ++memo.puts;
  std::size_t oldest = 0;
  for (std::size_t i = 0; i < RealSlotMemo::kEntries; ++i) {
    if (memo.last_used[i] != 0 && memo.bits[i] == bits) {
      memo.last_used[i] = now;
      return std::copy_n(memo.slots[i].data(), kSlotColumns, at);
    }
    if (memo.last_used[i] < memo.last_used[oldest]) oldest = i;
  }
  memo.bits[oldest] = bits;
  memo.last_used[oldest] = now;
  write_real_slot(x, memo.slots[oldest]);
  return std::copy_n(memo.slots[oldest].data(), kSlotColumns, at);
}

}  // namespace textio
