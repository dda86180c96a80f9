// The one scan of a number field: where it ends, whether each character is allowed where it
// stands, its shape, and its significant digits and exponent for the conversion.
//
// The scan follows the shape a number has: a sign, the mantissa's digits and point, then an
// exponent. Where a character breaks that shape, the rest of the field is only judged (a
// character no number may hold where it stands, or a field that is well written but no number),
// going on from where the scan stopped.
#include "textio/numfield.h"

#include <algorithm>
#include <bit>

#include "textio/chars.h"
#include "textio/digit_chunk.h"
#include "textio/inlining.h"
#include "textio/numread.h"
#include "textio/powers.h"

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


// The mantissa of a field as far as it is read: where it stands and its digits so far.
struct MantissaSoFar {
  std::size_t start = 0;  // its first digit or point, after the sign
  std::size_t pos = 0;    // where the reading goes on
  std::size_t point_at = std::string_view::npos;  // where its point is, when it is passed
  bool leading_sign = false;
};

// The field from where its mantissa's reading stopped: the rest of the mantissa, then the
// exponent. `field` holds the sign and the digits so far.
void scan_rest(std::string_view text, MantissaSoFar so_far, FieldScan& field) {
  const auto at_end = [&text](std::size_t i) { return i == text.size() || ends_field(text[i]); };
  const std::size_t mantissa_start = so_far.start;
  std::size_t pos = so_far.pos;
  std::size_t point_at = so_far.point_at;
  if (point_at == std::string_view::npos) {
    pos = pass_mantissa_digits(text, pos, field.digits, field.significant);
    if (pos < text.size() && text[pos] == '.') point_at = pos++;
  }
  const bool point = point_at != std::string_view::npos;
  if (point) pos = pass_mantissa_digits(text, pos, field.digits, field.significant);
  const auto mantissa_digits = static_cast<int64_t>(pos - mantissa_start) - (point ? 1 : 0);
  const int64_t decimals = point ? static_cast<int64_t>(pos - point_at) - 1 : 0;
  field.mantissa = text.substr(mantissa_start, pos - mantissa_start);
  field.integer_form = !point;
  if (mantissa_digits == 0) {  // only a sign or a point so far
    judge_broken_field(text, pos, {false, pos == mantissa_start && so_far.leading_sign, point, false}, field);
    return;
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
    library_form = letter ? library_form && exponent_digits : !exponent_sign;
    // A letter alone means an exponent of 0; a sign needs digits.
    const bool after_sign = exponent_sign && !exponent_digits;
    if (!at_end(pos) || (!letter && !exponent_sign)) {
      judge_broken_field(text, pos, {!after_sign, after_sign, point, letter}, field);
      return;
    }
    if (after_sign) {
      field.status = NumStatus::kSyntax;
      return;
    }
  }
  field.end = pos;
  if (library_form) field.library_text = text.substr(mantissa_start, pos - mantissa_start);
  // The first significant digit stands `significant - 1` places before the last mantissa digit.
  field.exponent = (exponent_negative ? -exponent : exponent) - decimals;
  return;
}

}  // namespace

void scan_field(std::string_view text, std::size_t pos, FieldScan& field) {
  MantissaSoFar so_far;
  so_far.leading_sign = pos < text.size() && is_sign(text[pos]);
  if (so_far.leading_sign) field.negative = text[pos++] == '-';
  so_far.start = pos;
  so_far.pos = pos;
  scan_rest(text, so_far, field);
}

void scan_field_after(std::string_view text, std::size_t pos, const ShortStop& stop, FieldScan& field) {
  MantissaSoFar so_far;
  so_far.leading_sign = is_sign(text[pos]);  // the short reading found digits: the text goes on
  if (so_far.leading_sign) field.negative = text[pos++] == '-';
  so_far.start = pos;
  // The digits of the words, as pass_mantissa_digits would have kept them: leading zeros are
  // not significant.
  const auto leading_zeros = [](uint64_t word, int count) {
    return std::min(count, std::countr_zero(word ^ digit_chunk::each_byte('0')) / 8);
  };
  field.digits = digit_chunk::leading_number(stop.whole, stop.whole_count);
  field.significant = field.digits == 0 ? 0 : stop.whole_count - leading_zeros(stop.whole, stop.whole_count);
  pos += static_cast<std::size_t>(stop.whole_count);
  if (stop.point) {
    so_far.point_at = pos++;
    field.digits = field.digits * kIntegerPowersOfTen[stop.fraction_count] +
                   digit_chunk::leading_number(stop.fraction, stop.fraction_count);
    if (field.significant > 0) {
      field.significant += stop.fraction_count;
    } else if (field.digits != 0) {
      field.significant = stop.fraction_count - leading_zeros(stop.fraction, stop.fraction_count);
    }
    pos += static_cast<std::size_t>(stop.fraction_count);
  }
  so_far.pos = pos;
  scan_rest(text, so_far, field);
}

}  // namespace textio::numfield
