// Number fields of free-form reading: where a field ends, the one scan of its syntax, and its
// conversion to a double or a 32-bit integer. Used only by numread.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/numread.h"

namespace textio::numfield {

// True for the characters that end a number field: blank, tab, ",", "/" and ")".
constexpr bool is_terminator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/' || c == ')'; }

// True for "E", "D" and "Q" in either case: the letters that begin an exponent.
constexpr bool is_exponent_letter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
}

// The most significant digits a scan keeps as a number: 19 always fit 64 bits.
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
  // The field without its sign when std::from_chars reads it as it stands (no exponent, or "e" or
  // "E" with digits); empty for the other exponent forms.
  std::string_view library_text;
  uint64_t digits = 0;        // the first kKeptDigits significant digits of the mantissa
  int64_t significant = 0;    // how many significant digits (from the first nonzero one) it has
  int64_t exponent = 0;       // the value is the significant digits times 10^exponent
};

// Where the short reading of a plain decimal stopped (plain_decimal.h): the words it loaded and
// how many digits each begins with. The scan goes on from there without reading them again.
struct ShortStop {
  uint64_t whole = 0;     // the bytes after the sign; the first whole_count are digits
  uint64_t fraction = 0;  // the bytes after the point; the first fraction_count are digits
  int whole_count = 0;    // 8 when the whole digits may go on (the point was not looked for)
  int fraction_count = 0;
  bool point = false;     // a point follows the whole digits
};

// True when the short reading found digits to go on from.
constexpr bool found_digits(const ShortStop& stop) { return stop.whole_count + stop.fraction_count > 0; }

// Scans the field at `pos` of `text` from where the short reading stopped (found_digits(stop)):
// the same as scan_field(text, pos).
void scan_field_after(std::string_view text, std::size_t pos, const ShortStop& stop, FieldScan& field);

// Scans the field that begins at `pos` of `text` once, up to its end, into `field` (which is as
// a FieldScan is made). When the status is
// kSyntax, the rest of the scan is not filled in; when it is kConversion, only `end`,
// `integer_form` and `inner_sign` are.
void scan_field(std::string_view text, std::size_t pos, FieldScan& field);

// Converts a field scanned with status kOk to the nearest double: false when its magnitude is too
// large for a double (a magnitude too small gives a signed zero).
bool to_double(const FieldScan& field, double& value);

// Converts a field that is no syntax error into a 32-bit integer target: NumStatus::kOk with the
// value, or NumStatus::kConversion with the target at 0 (out of range, a sign after the first
// character) or unchanged (a field not in integer form that has no number's shape).
NumStatus to_int(const FieldScan& field, int32_t& target);

}  // namespace textio::numfield
