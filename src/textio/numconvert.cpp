// Conversion of a well-formed number field to a double or a 32-bit integer.
//
// A real field is rewritten as "d.ddd...e<k>" (k the decimal exponent of its first significant
// digit) and handed to std::from_chars, which rounds correctly for any number of digits. The
// library reports both overflow and underflow as result_out_of_range and leaves the value unset,
// so the two are told apart here from k: magnitudes at 1e309 and above overflow, those below
// 1e-324 vanish to a signed zero, and only the edge decades go to the library to be decided.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "textio/chars.h"
#include "textio/inlining.h"
#include "textio/numfield.h"
#include "textio/numread.h"
#include "textio/powers.h"

namespace textio::numfield {
namespace {

// Exponent digits beyond this only make the value larger or smaller still: saturate there, far
// beyond any decimal exponent a double can hold yet far from overflowing a 64-bit integer even
// with the digit counts of a text added.
constexpr int64_t kExponentCap = 100'000'000'000'000'000;

constexpr int64_t kLargestDecade = 308;   // DBL_MAX is about 1.8e308
constexpr int64_t kSmallestDecade = -324;  // the smallest subnormal is about 4.9e-324

// Reads the digits at `pos` into `exponent`, saturated; returns how many there were.
std::size_t read_exponent_digits(std::string_view field, std::size_t& pos, int64_t& exponent) {
  const std::size_t start = pos;
  for (; pos < field.size() && is_digit(field[pos]); ++pos) {
    if (exponent < kExponentCap) exponent = std::min(kExponentCap, exponent * 10 + (field[pos] - '0'));
  }
  return pos - start;
}

// Reads the exponent at `pos`, if any: a letter with an optional sign and optional digits, or a
// sign with digits. False when a sign has no digits after it.
bool read_exponent(std::string_view field, std::size_t& pos, int64_t& exponent) {
  exponent = 0;
  const bool letter = pos < field.size() && is_exponent_letter(field[pos]);
  if (letter) ++pos;
  const bool sign = pos < field.size() && is_sign(field[pos]);
  if (!letter && !sign) return true;  // no exponent; whatever is left is the caller's to judge
  const bool negative = sign && field[pos] == '-';
  if (sign) ++pos;
  // A letter alone means an exponent of 0; a sign needs digits.
  if (read_exponent_digits(field, pos, exponent) == 0 && sign) return false;
  if (negative) exponent = -exponent;
  return true;
}

// The correctly rounded magnitude of the significant digits `digits` (first one nonzero) with
// the first digit worth 10^decade.
RealOutcome round_to_double(const std::string& digits, int64_t decade, double& magnitude) {
  if (decade > kLargestDecade) return RealOutcome::kOverflow;
  if (decade < kSmallestDecade) {
    magnitude = 0.0;
    return RealOutcome::kValue;
  }
  std::string normalized;
  normalized.reserve(digits.size() + 8);
  normalized.push_back(digits[0]);
  normalized.push_back('.');
  normalized.append(digits, 1);
  normalized.push_back('e');
  normalized.append(std::to_string(decade));
  double result = 0.0;
  const auto [end, ec] = std::from_chars(normalized.data(), normalized.data() + normalized.size(), result);
  if (ec == std::errc::result_out_of_range) {
    if (decade > 0) return RealOutcome::kOverflow;
    magnitude = 0.0;  // rounds to below the smallest subnormal
    return RealOutcome::kValue;
  }
  if (ec != std::errc() || end != normalized.data() + normalized.size()) return RealOutcome::kMalformed;
  magnitude = result;
  return RealOutcome::kValue;
}

// A number of at most 15 digits with at most 22 decimals: both the digits and the power of ten
// are exact doubles, so one division rounds correctly. The form is checked on the way: digits with
// at most one point and at least one digit, nothing else. False for anything else.
bool read_short_decimal(std::string_view text, double& magnitude) {
  if constexpr (!kExactOperationsRoundOnce) return false;  // from_chars reads it
  uint64_t digits = 0;
  int count = 0;
  int decimals = -1;  // digits after the point; -1 before the point
  for (const char c : text) {
    if (is_digit(c)) {
      if (count == 15) return false;
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      if (digits != 0) ++count;  // leading zeros do not count
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      return false;
    }
  }
  if (decimals > kLargestExactPower || text.size() == (decimals >= 0 ? 1u : 0u)) return false;
  magnitude = static_cast<double>(digits) / kExactPowersOfTen[decimals > 0 ? decimals : 0];
  return true;
}

}  // namespace

// Most fields are written in a form that is read directly: a short decimal (above), or what
// std::from_chars reads whole, an optional sign, digits with at most one point, and an exponent
// after "e" or "E". Both round correctly, so they give the value that the long way gives. Other
// exponent letters, an exponent without a letter, overflow and underflow go the long way.
KXVALID_RARE bool read_common_form(std::string_view field, double& value) {
  bool negative = false;
  if (!field.empty() && is_sign(field.front())) {
    negative = field.front() == '-';
    field.remove_prefix(1);
  }
  // A digit or a point first: from_chars would also read words such as "inf" and "nan".
  if (field.empty() || !(is_digit(field.front()) || field.front() == '.')) return false;
  double magnitude = 0.0;
  if (!read_short_decimal(field, magnitude)) {
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), magnitude);
    if (ec != std::errc() || end != field.data() + field.size()) return false;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

KXVALID_RARE RealOutcome to_double(std::string_view field, double& value) {
  if (read_common_form(field, value)) return RealOutcome::kValue;
  std::size_t pos = 0;
  bool negative = false;
  if (pos < field.size() && is_sign(field[pos])) negative = field[pos++] == '-';

  // Mantissa: digits with at most one "."; keep the significant digits and where they stand.
  std::string digits;        // from the first nonzero digit on
  int64_t mantissa_digits = 0;
  int64_t before_point = 0;  // mantissa digits before the "."
  int64_t first_nonzero = -1;  // index of the first nonzero digit among the mantissa digits
  bool point_seen = false;
  for (; pos < field.size(); ++pos) {
    const char c = field[pos];
    if (is_digit(c)) {
      if (first_nonzero < 0 && c != '0') first_nonzero = mantissa_digits;
      if (first_nonzero >= 0) digits.push_back(c);
      ++mantissa_digits;
      if (!point_seen) ++before_point;
    } else if (c == '.' && !point_seen) {
      point_seen = true;
    } else {
      break;
    }
  }
  if (mantissa_digits == 0) return RealOutcome::kMalformed;

  int64_t exponent = 0;
  if (!read_exponent(field, pos, exponent) || pos != field.size()) return RealOutcome::kMalformed;

  double magnitude = 0.0;
  if (first_nonzero >= 0) {
    digits.erase(digits.find_last_not_of('0') + 1);
    const RealOutcome outcome = round_to_double(digits, before_point - 1 - first_nonzero + exponent, magnitude);
    if (outcome != RealOutcome::kValue) return outcome;
  }
  value = negative ? -magnitude : magnitude;
  return RealOutcome::kValue;
}

NumStatus to_int(std::string_view field, int32_t& target) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (!is_integer_form(field)) {
    double real = 0.0;
    switch (to_double(field, real)) {
      case RealOutcome::kMalformed:
        return NumStatus::kConversion;
      case RealOutcome::kOverflow:
        target = 0;
        return NumStatus::kConversion;
      case RealOutcome::kValue:
        break;
    }
    const double truncated = std::trunc(real);
    if (truncated < static_cast<double>(kMin) || truncated > static_cast<double>(kMax)) {
      target = 0;
      return NumStatus::kConversion;
    }
    target = static_cast<int32_t>(truncated);
    return NumStatus::kOk;
  }

  std::size_t pos = 0;
  bool negative = false;
  if (pos < field.size() && is_sign(field[pos])) negative = field[pos++] == '-';
  int64_t magnitude = 0;  // saturates just past the range
  for (; pos < field.size(); ++pos) {
    if (!is_digit(field[pos])) {  // a sign after the first digit
      target = 0;
      return NumStatus::kConversion;
    }
    magnitude = std::min(kMax + 2, magnitude * 10 + (field[pos] - '0'));
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < kMin || value > kMax) {
    target = 0;
    return NumStatus::kConversion;
  }
  target = static_cast<int32_t>(value);
  return NumStatus::kOk;
}

}  // namespace textio::numfield
