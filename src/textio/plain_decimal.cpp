// Plain decimals too long for the short reading, and those with a short exponent, byte by byte:
// for the lengths they have, a loop over words would cost more than it saves.
#include "textio/plain_decimal.h"

namespace textio::numfield {
namespace {

// The digits, leading zeros dropped, have at most 15 digits exactly when they stay below 10^15.
constexpr uint64_t kBeyond15 = 1'000'000'000'000'000;

// An exponent of more digits than this is left to the long way.
constexpr int kMostExponentDigits = 3;

// Reads the exponent digits (with an optional sign) at `pos`, the letter passed; false when there
// are none or too many, or when the field goes on after them.
bool read_short_exponent(std::string_view text, std::size_t pos, int& exponent) {
  const bool negative = pos < text.size() && text[pos] == '-';
  if (pos < text.size() && is_sign(text[pos])) ++pos;
  int count = 0;
  exponent = 0;
  for (; pos < text.size() && is_digit(text[pos]); ++pos) {
    if (++count > kMostExponentDigits) return false;
    exponent = exponent * 10 + (text[pos] - '0');
  }
  if (count == 0 || (pos < text.size() && !is_terminator(text[pos]))) return false;
  if (negative) exponent = -exponent;
  return true;
}

}  // namespace

bool read_plain_decimal(std::string_view text, std::size_t pos, double& value) {
  if constexpr (!kExactOperationsRoundOnce) return false;  // the exact way reads it
  bool negative = false;
  if (pos < text.size() && is_sign(text[pos])) negative = text[pos++] == '-';
  uint64_t digits = 0;
  int digit_count = 0;
  int digits_before_point = -1;  // -1 before the point
  int exponent = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (is_digit(c)) {
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      if (digits >= kBeyond15) return false;
      ++digit_count;
    } else if (c == '.' && digits_before_point < 0) {
      digits_before_point = digit_count;
    } else if (is_terminator(c)) {
      break;
    } else if (is_exponent_letter(c) && digit_count > 0) {
      if (!read_short_exponent(text, pos + 1, exponent)) return false;
      break;
    } else {
      return false;
    }
  }
  if (digit_count == 0) return false;
  // The value is the digits times 10^-scale. With both factors exact doubles, one division or
  // multiplication rounds correctly.
  const int scale = (digits_before_point < 0 ? 0 : digit_count - digits_before_point) - exponent;
  if (scale > kLargestExactPower || scale < -kLargestExactPower) return false;
  const double exact_digits = static_cast<double>(static_cast<int64_t>(digits));
  const double magnitude =
      scale >= 0 ? exact_digits / kExactPowersOfTen[scale] : exact_digits * kExactPowersOfTen[-scale];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace textio::numfield
