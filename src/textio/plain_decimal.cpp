// Plain decimals too long for the short reading, byte by byte: for the lengths they have, a
// loop over words would cost more than it saves.
#include "textio/plain_decimal.h"

namespace textio::numfield {

bool read_plain_decimal(std::string_view text, std::size_t pos, double& value) {
  // The digits, leading zeros dropped, have at most 15 digits exactly when they stay below 10^15.
  constexpr uint64_t kBeyond15 = 1'000'000'000'000'000;
  bool negative = false;
  if (pos < text.size() && is_sign(text[pos])) negative = text[pos++] == '-';
  uint64_t digits = 0;
  int digit_count = 0;
  int digits_before_point = -1;  // -1 before the point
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
    } else {
      return false;
    }
  }
  const int decimals = digits_before_point < 0 ? 0 : digit_count - digits_before_point;
  if (digit_count == 0 || decimals > kLargestExactPower) return false;
  const double magnitude = static_cast<double>(digits) / kExactPowersOfTen[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace textio::numfield
