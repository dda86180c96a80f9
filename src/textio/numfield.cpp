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

// Exponents of up to this many digits are read as they are, below the cap.
constexpr int64_t kExactExponentDigits = 17;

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

// Passes the digits from `p` on, appending them to `digits`; returns where they end. Where
// eight bytes are left they are looked at in one word; the last few one by one.
inline const char* pass_digits(const char* p, const char* end, uint64_t& digits) {
  using digit_chunk::kChunkBytes;
  uint64_t kept = digits;  // a local: the bytes of the text may not be read as changing with it
  int count = kChunkBytes;
  while (count == kChunkBytes && end - p >= kChunkBytes) {
    const uint64_t word = digit_chunk::load_word<uint64_t>(p);
    count = digit_chunk::leading_digits(word);
    kept = kept * kIntegerPowersOfTen[count] + digit_chunk::leading_number(word, count);
    p += count;
  }
  if (count == kChunkBytes) {
    for (; p != end && is_digit(*p); ++p) kept = kept * 10 + static_cast<uint64_t>(*p - '0');
  }
  digits = kept;
  return p;
}

// The exponent that the digits from `p` to `end` spell, saturated at the cap.
KXVALID_RARE int64_t saturated_exponent(const char* p, const char* end) {
  int64_t exponent = 0;
  for (; p != end; ++p) exponent = std::min(kExponentCap, exponent * 10 + (*p - '0'));
  return exponent;
}

}  // namespace

void scan_field(std::string_view text, std::size_t pos, FieldScan& field) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin + pos;
  const auto index = [begin](const char* q) { return static_cast<std::size_t>(q - begin); };
  const bool leading_sign = p != end && is_sign(*p);
  if (leading_sign) field.negative = *p++ == '-';
  const char* const mantissa_start = p;

  // The mantissa, digits with at most one point. Leading zeros are not significant, nor, when no
  // other digit comes before the point, the zeros right after it.
  const char* point_at = nullptr;
  if (p != end && *p <= '0') {  // a zero or a point first ("." lies below "0")
    while (p != end && *p == '0') ++p;
    if (p != end && *p == '.') {
      point_at = p++;
      while (p != end && *p == '0') ++p;
    }
  }
  const char* const first_significant = p;
  uint64_t digits = 0;  // wraps beyond 19 digits: it is only used for fewer
  // Before the point there are seldom many digits: one by one.
  for (unsigned digit = 0; p != end && (digit = static_cast<unsigned char>(*p - '0')) <= 9; ++p) digits = digits * 10 + digit;
  bool point_among_digits = false;  // the point stands after the first significant digit
  if (p != end && *p == '.' && point_at == nullptr) {
    point_at = p;
    point_among_digits = true;
    p = pass_digits(p + 1, end, digits);
  }
  const bool point = point_at != nullptr;
  field.mantissa = std::string_view(mantissa_start, static_cast<std::size_t>(p - mantissa_start));
  field.integer_form = !point;
  field.digits = digits;
  field.significant = (p - first_significant) - (point_among_digits ? 1 : 0);
  if (p - mantissa_start == (point ? 1 : 0)) {  // only a sign or a point so far
    judge_broken_field(text, index(p), {false, p == mantissa_start && leading_sign, point, false}, field);
    return;
  }
  const int64_t decimals = point ? p - point_at - 1 : 0;

  // The exponent: a letter with an optional sign and digits, or a sign with digits.
  int64_t exponent = 0;
  bool library_form = true;
  if (p != end && !ends_field(*p)) {
    const bool letter = is_exponent_letter(*p);
    if (letter) {
      library_form = (*p | 0x20) == 'e';  // "e" or "E"
      field.integer_form = false;
      ++p;
    }
    const bool exponent_sign = p != end && is_sign(*p);
    bool exponent_negative = false;
    if (exponent_sign) {
      exponent_negative = *p++ == '-';
      field.inner_sign = true;
    }
    const char* const digits_start = p;
    uint64_t exponent_digits_value = 0;  // wraps beyond 19 digits, then taken again
    for (unsigned digit = 0; p != end && (digit = static_cast<unsigned char>(*p - '0')) <= 9; ++p) {
      exponent_digits_value = exponent_digits_value * 10 + digit;
    }
    exponent = p - digits_start <= kExactExponentDigits ? static_cast<int64_t>(exponent_digits_value)
                                                         : saturated_exponent(digits_start, p);
    const bool exponent_digits = p != digits_start;
    library_form = letter ? library_form && exponent_digits : !exponent_sign;
    // A letter alone means an exponent of 0; a sign needs digits.
    const bool after_sign = exponent_sign && !exponent_digits;
    if ((p != end && !ends_field(*p)) || (!letter && !exponent_sign)) {
      judge_broken_field(text, index(p), {!after_sign, after_sign, point, letter}, field);
      return;
    }
    if (after_sign) {
      field.status = NumStatus::kSyntax;
      return;
    }
    if (exponent_negative) exponent = -exponent;
  }
  field.end = index(p);
  if (library_form) field.library_size = static_cast<std::size_t>(p - mantissa_start);
  // The value is the digits times 10^exponent: the last mantissa digit stands `decimals` places
  // after the point.
  field.exponent = exponent - decimals;
}

}  // namespace textio::numfield
