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
  const char lower = static_cast<char>(c | 0x20);  // only "E" and "e" become "e", and so on
  return lower == 'e' || lower == 'd' || lower == 'q';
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
  // How many bytes from the mantissa's start std::from_chars reads as they stand: the field
  // without its sign when it has no exponent, or "e" or "E" with digits; 0 for the other forms.
  std::size_t library_size = 0;
  uint64_t digits = 0;        // the first kKeptDigits significant digits of the mantissa
  int64_t significant = 0;    // how many significant digits (from the first nonzero one) it has
  int64_t exponent = 0;       // the value is the significant digits times 10^exponent
};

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
