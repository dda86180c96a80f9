// Number fields of free-form reading: where a field ends, the one scan of its syntax, and its
// conversion to a double or a 32-bit integer. Used only by numread.cpp.
//
// The scan follows the shape a number has: a sign, the mantissa's digits and point, then an
// exponent. Where a character breaks that shape, the rest of the field is only judged (a
// character no number may hold where it stands, or a field that is well written but no number),
// going on from where the scan stopped (numfield.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "textio/chars.h"
#include "textio/digit_chunk.h"
#include "textio/inlining.h"
#include "textio/numread.h"
#include "textio/powers.h"

namespace textio::numfield {

// True for the characters that end a number field: blank, tab, ",", "/" and ")".
constexpr bool is_terminator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/' || c == ')'; }

// True for "E", "D" and "Q" in either case: the letters that begin an exponent.
constexpr bool is_exponent_letter(char c) {
  const char lower = static_cast<char>(c | 0x20);  // only "E" and "e" become "e", and so on
  return lower == 'e' || lower == 'd' || lower == 'q';
}

// The most significant digits a scan holds as a number: 19 always fit 64 bits.
inline constexpr int kKeptDigits = 19;

// What one scan of a number field found. A field holds digits, signs, at most one point and at
// most one exponent letter; its shape is an optional sign, the mantissa (digits with at most one
// point), then optionally an exponent: a letter with an optional sign and digits, or a sign with
// digits.
struct FieldScan {
  std::size_t end = 0;  // where the field ends: at a terminator, a "*" or the end of the text
  // kOk; kSyntax for a character that no number may hold where it stands (or no digit after the
  // last sign); kConversion when every character is allowed but the field has no number's shape.
  NumStatus status = NumStatus::kOk;
  bool negative = false;
  bool integer_form = true;  // neither a point nor an exponent letter
  bool inner_sign = false;   // a sign after the first character
  std::string_view mantissa;  // its digits and point
  // How many bytes from the mantissa's start std::from_chars reads as they stand: the field
  // without its sign when it has no exponent, or "e" or "E" with digits; 0 for the other forms.
  std::size_t library_size = 0;
  uint64_t digits = 0;        // the mantissa's digits as a number, for at most kKeptDigits significant ones
  int64_t significant = 0;    // how many significant digits (from the first nonzero one) it has
  int64_t exponent = 0;       // the value is the significant digits times 10^exponent
};

// Scans the field that begins at `pos` of `text` once, up to its end, into `field` (which is as
// a FieldScan is made). When the status is kSyntax, the rest of the scan is not filled in; when
// it is kConversion, only `end`, `integer_form` and `inner_sign` are.
inline void scan_field(std::string_view text, std::size_t pos, FieldScan& field);

// Converts a field scanned with status kOk to the nearest double: false when its magnitude is too
// large for a double (a magnitude too small gives a signed zero).
inline bool to_double(const FieldScan& field, double& value);

// Converts a field that is no syntax error into a 32-bit integer target: NumStatus::kOk with the
// value, or NumStatus::kConversion with the target at 0 (out of range, a sign after the first
// character) or unchanged (a field not in integer form that has no number's shape).
NumStatus to_int(const FieldScan& field, int32_t& target);

// The scan and the quick conversion are inline: the reading of a real that is no short plain
// decimal holds them whole, with the field in registers, whether or not the build inlines across
// files. Their rare steps are calls.

// Exponent digits beyond this only make the value larger or smaller still: saturate there, far
// beyond any decimal exponent a double can hold yet far from overflowing a 64-bit integer even
// with the digit counts of a text added.
inline constexpr int64_t kExponentCap = 100'000'000'000'000'000;

// Exponents of up to this many digits are read as they are, below the cap.
inline constexpr int64_t kExactExponentDigits = 17;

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

// What the rest of a field whose shape broke says: a character that breaks the rules (kSyntax),
// or, when each one is allowed, a field that no number has the shape of (kConversion).
struct Judgement {
  std::size_t end = 0;         // where the field ends, when judged to its end
  NumStatus status = NumStatus::kSyntax;
  bool judged_to_end = false;  // no character broke the rules
  bool integer_form = false;   // neither a point nor an exponent letter, when judged to its end
  bool inner_sign = false;     // a sign after the first character
};

// Judges each character of a field from `pos` (where its shape broke, not its end) on to the
// field's end. Small, so that it comes back in registers and the scan's field stays out of memory.
KXVALID_RARE Judgement judge_broken_field(std::string_view text, std::size_t pos, CharRules rules);

// Takes a judgement into the field.
inline void take_judgement(const Judgement& judgement, FieldScan& field) {
  field.status = judgement.status;
  if (judgement.inner_sign) field.inner_sign = true;
  if (!judgement.judged_to_end) return;
  field.end = judgement.end;
  field.integer_form = judgement.integer_form;
}

// The exponent that the digits from `p` to `end` spell, saturated at the cap.
KXVALID_RARE int64_t saturated_exponent(const char* p, const char* end);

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

inline void scan_field(std::string_view text, std::size_t pos, FieldScan& field) {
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
  uint64_t digits = 0;  // wraps beyond kKeptDigits digits: then it is not used
  // Up to the point there are seldom many digits: one by one.
  for (unsigned digit = 0; p != end && (digit = static_cast<unsigned char>(*p - '0')) <= 9; ++p) {
    digits = digits * 10 + digit;
  }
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
    take_judgement(judge_broken_field(text, index(p), {false, p == mantissa_start && leading_sign, point, false}), field);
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
      take_judgement(judge_broken_field(text, index(p), {!after_sign, after_sign, point, letter}), field);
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

// The exact general way (numconvert.cpp): the correctly rounded magnitude of a number with
// significant digits, given by its mantissa (digits and point), how many bytes from the
// mantissa's start std::from_chars reads as they stand (0: none), its exponent and its count of
// significant digits; infinity when it is too large for a double.
KXVALID_RARE double round_exactly(std::string_view mantissa, std::size_t library_size, int64_t exponent,
                                  int64_t significant);

inline bool to_double(const FieldScan& field, double& value) {
  // Digits below 2^53 are an exact double.
  constexpr uint64_t kLargestExactInteger = uint64_t{1} << 53;
  double magnitude = 0.0;
  // Up to 19 significant digits are all in `digits`: then one exact operation rounds correctly.
  if (kExactOperationsRoundOnce && field.significant <= kKeptDigits && field.digits < kLargestExactInteger &&
      static_cast<uint64_t>(field.exponent + kLargestExactPower) <= 2 * kLargestExactPower) {
    const double exact_digits = static_cast<double>(static_cast<int64_t>(field.digits));
    magnitude = field.exponent < 0 ? exact_digits / kExactPowersOfTen[-field.exponent]
                                   : exact_digits * kExactPowersOfTen[field.exponent];
  } else if (field.significant == 0) {
    magnitude = 0.0;
  } else {
    magnitude = round_exactly(field.mantissa, field.library_size, field.exponent, field.significant);
    if (magnitude == std::numeric_limits<double>::infinity()) return false;
  }
  if (field.negative) magnitude = -magnitude;
  value = magnitude;
  return true;
}

}  // namespace textio::numfield
