// The quick reading of a short plain decimal, the form nearly every number of a benchmark's
// output has: a sign, at most seven digits before the point and eight after it, ended by a
// terminator or the end of the text. Each side is one word of eight bytes, scanned and converted
// at once, inline in the command loop; anything else is left to the one scan of a field
// (numfield.h), out of line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/chars.h"
#include "textio/digit_chunk.h"
#include "textio/numfield.h"
#include "textio/powers.h"

namespace textio::numfield {

// Reads a plain decimal with at most 7 digits before the point and 8 after it at `pos` of
// `text`: true when it did; false, with `value` unchanged, for anything else. What it reads, the
// scan and conversion read alike.
inline bool read_short_plain_decimal(std::string_view text, std::size_t pos, double& value) {
  using digit_chunk::kChunkBytes;
  // The digits, in units of 10^-8 after a point, stay below 10^7 · 10^8: an exact double, as is
  // 10^8. A ninth digit after the point ends the number where no terminator does, and is seen.
  constexpr int kDecimalPlaces = kChunkBytes;
  static_assert(kChunkBytes - 1 + kDecimalPlaces <= 15 && kDecimalPlaces <= kLargestExactPower);
  if constexpr (!kExactOperationsRoundOnce) return false;  // the exact way reads it

  uint64_t whole = digit_chunk::load(text, pos);
  // A sign leaves the word, and a zero byte comes in at its top. Seven digits after the sign then
  // hide an eighth, but that one ends the number where no terminator does, and is seen there.
  const char first = static_cast<char>(whole & 0xFF);
  const bool negative = first == '-';
  if (is_sign(first)) {
    whole >>= 8;
    ++pos;
  }
  const int whole_count = digit_chunk::leading_digits(whole);
  if (whole_count == kChunkBytes) return false;
  pos += static_cast<std::size_t>(whole_count);
  uint64_t fraction = 0;
  int fraction_count = 0;
  const bool point = pos < text.size() && text[pos] == '.';
  if (point) {
    fraction = digit_chunk::load(text, pos + 1);
    fraction_count = digit_chunk::leading_digits(fraction);
    pos += 1 + static_cast<std::size_t>(fraction_count);
  }
  if (whole_count + fraction_count == 0 || (pos < text.size() && !is_terminator(text[pos]))) return false;

  // The form is right: now the digits become a number.
  uint64_t digits = digit_chunk::leading_number(whole, whole_count);
  int decimals = 0;
  if (point) {
    digits = digits * integer_power_of_ten(kDecimalPlaces) + digit_chunk::eight_decimals(fraction, fraction_count);
    decimals = kDecimalPlaces;
  }
  // Both the digits and the power of ten are exact doubles: one division rounds correctly.
  const double magnitude = static_cast<double>(static_cast<int64_t>(digits)) / kExactPowersOfTen[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace textio::numfield
