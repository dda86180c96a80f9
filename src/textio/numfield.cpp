// The one scan of a number field: where it ends, whether each character is allowed where it
// stands, its shape, and its significant digits and exponent for the conversion.
//
// The scan follows the shape a number has: a sign, the mantissa's digits and point, then an
// exponent. Where a character breaks that shape, the rest of the field is only judged (a
// character no number may hold where it stands, or a field that is well written but no number),
// going on from where the scan stopped.
#include "textio/numfield.h"

#include <algorithm>

#include "textio/chars.h"
#include "textio/inlining.h"
#include "textio/numread.h"

namespace textio::numfield {
namespace {

// Exponent digits beyond this only make the value larger or smaller still: saturate there, far
// beyond any decimal exponent a double can hold yet far from overflowing a 64-bit integer even
// with the digit counts of a text added.
constexpr int64_t kExponentCap = 100'000'000'000'000'000;

constexpr bool ends_field(char c) { return is_terminator(c) || c == '*'; }

// What the rules of the allowed characters need to know of the characters before: every
// character is a digit, a sign not right after another, the first point or the first exponent
// letter (with a digit since the last sign, or since the start, before it), and a digit follows
// the last sign.
struct CharRules {
  bool digit_since_sign = false;  // a digit since the start of the field and since the last sign
  bool after_sign = false;        // the previous character was a sign
  bool point_seen = false;
  bool letter_seen = false;
};

// The rest of a field whose shape broke at `pos` (which is not its end): judges each character
// on to the field's end. No number has this shape, so the status is kConversion, unless a
// character breaks the rules (kSyntax).
KXVALID_RARE void judge_broken_field(std::string_view text, std::size_t pos, CharRules rules, FieldScan& field) {
  field.status = NumStatus::kSyntax;
  for (; pos < text.size() && !ends_field(text[pos]); ++pos) {
    const char c = text[pos];
    const bool sign = is_sign(c);
    if (is_digit(c)) {
      rules.digit_since_sign = true;
    } else if (sign) {
      if (rules.after_sign) return;
      rules.digit_since_sign = false;
      field.inner_sign = true;  // the scan stops at the latest after a field's first sign
    } else if (c == '.' && !rules.point_seen) {
      rules.point_seen = true;
    } else if (is_exponent_letter(c) && !rules.letter_seen && rules.digit_since_sign) {
      rules.letter_seen = true;
    } else {
      return;
    }
    rules.after_sign = sign;
  }
  field.end = pos;
  field.integer_form = !rules.point_seen && !rules.letter_seen;
  // Also a field without any digit: before any sign, "since the last sign" is "ever".
  if (rules.digit_since_sign) field.status = NumStatus::kConversion;
}

// Passes the mantissa digits at `pos`, keeping the first kKeptDigits significant ones in
// `digits` and counting them all in `significant`; returns the index after them.
std::size_t pass_mantissa_digits(std::string_view text, std::size_t pos, uint64_t& digits, int64_t& significant) {
  uint64_t kept = digits;  // locals: the bytes of the text may not be read as changing with them
  int64_t counted = significant;
  for (; pos < text.size() && is_digit(text[pos]); ++pos) {
    if (counted < kKeptDigits) {
      kept = kept * 10 + static_cast<uint64_t>(text[pos] - '0');
      counted += kept != 0;  // leading zeros are not significant
    } else {
      ++counted;
    }
  }
  digits = kept;
  significant = counted;
  return pos;
}

// Passes the exponent digits at `pos` into `exponent`, saturated; returns the index after them.
std::size_t pass_exponent_digits(std::string_view text, std::size_t pos, int64_t& exponent) {
  for (; pos < text.size() && is_digit(text[pos]); ++pos) {
    if (exponent < kExponentCap) exponent = std::min(kExponentCap, exponent * 10 + (text[pos] - '0'));
  }
  return pos;
}

}  // namespace

FieldScan scan_field(std::string_view text, std::size_t pos) {
  FieldScan field;
  const auto at_end = [&text](std::size_t i) { return i == text.size() || ends_field(text[i]); };
  const bool leading_sign = pos < text.size() && is_sign(text[pos]);
  if (leading_sign) field.negative = text[pos++] == '-';
  const std::size_t mantissa_start = pos;

  pos = pass_mantissa_digits(text, pos, field.digits, field.significant);
  const bool point = pos < text.size() && text[pos] == '.';
  const std::size_t point_at = pos;
  if (point) pos = pass_mantissa_digits(text, pos + 1, field.digits, field.significant);
  const auto mantissa_digits = static_cast<int64_t>(pos - mantissa_start) - (point ? 1 : 0);
  const int64_t decimals = point ? static_cast<int64_t>(pos - point_at) - 1 : 0;
  field.mantissa = text.substr(mantissa_start, pos - mantissa_start);
  field.integer_form = !point;
  if (mantissa_digits == 0) {  // only a sign or a point so far
    judge_broken_field(text, pos, {false, pos == mantissa_start && leading_sign, point, false}, field);
    return field;
  }

  // The exponent: a letter with an optional sign and digits, or a sign with digits.
  bool letter = false;
  bool library_form = true;
  bool exponent_sign = false;
  bool exponent_negative = false;
  int64_t exponent = 0;
  if (!at_end(pos)) {
    letter = is_exponent_letter(text[pos]);
    if (letter) {
      library_form = text[pos] == 'e' || text[pos] == 'E';
      field.integer_form = false;
      ++pos;
    }
    exponent_sign = pos < text.size() && is_sign(text[pos]);
    if (exponent_sign) {
      exponent_negative = text[pos++] == '-';
      field.inner_sign = true;
    }
    const std::size_t digits_start = pos;
    pos = pass_exponent_digits(text, pos, exponent);
    const bool exponent_digits = pos != digits_start;
    library_form = library_form && exponent_digits;
    // A letter alone means an exponent of 0; a sign needs digits.
    const bool after_sign = exponent_sign && !exponent_digits;
    if (!at_end(pos) || (!letter && !exponent_sign)) {
      judge_broken_field(text, pos, {!after_sign, after_sign, point, letter}, field);
      return field;
    }
    if (after_sign) {
      field.status = NumStatus::kSyntax;
      return field;
    }
  }
  field.end = pos;
  if (library_form) field.library_text = text.substr(mantissa_start, pos - mantissa_start);
  // The first significant digit stands `significant - 1` places before the last mantissa digit.
  field.exponent = (exponent_negative ? -exponent : exponent) - decimals;
  return field;
}

}  // namespace textio::numfield
