// Number fields of free-form reading: where a field ends, which characters it may hold, and
// how a well-formed field becomes a 32-bit integer or a double. Used only by numread.cpp.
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

// Index of the first terminator or "*" at or after `pos`, or text.size() when there is none.
std::size_t field_end(std::string_view text, std::size_t pos);

// NumStatus::kOk when every character of `field` is allowed where it stands and a digit follows the
// last sign (or the start); NumStatus::kSyntax otherwise.
NumStatus check_syntax(std::string_view field);

// Outcome of converting a well-formed field to a double.
enum class RealOutcome {
  kValue,      // a double was produced (possibly a signed zero after underflow)
  kOverflow,   // the magnitude is too large for a double
  kMalformed,  // the mantissa has no digit, an exponent sign has no digits, or characters are left
};

// Reads a field of the common forms (digits with a point, an exponent after "e" or "E", a sign
// before them) to the nearest double; false, with `value` unchanged, for any other field or when
// the value is too large or too small for a double. A field it reads passes check_syntax.
bool read_common_form(std::string_view field, double& value);

// Converts a field that passed check_syntax to the nearest double.
RealOutcome to_double(std::string_view field, double& value);

// True when the field holds neither "." nor an exponent letter.
bool is_integer_form(std::string_view field);

// Converts a field that passed check_syntax into a 32-bit integer target: NumStatus::kOk with the value,
// or NumStatus::kConversion with the target at 0 (out of range, misplaced sign) or unchanged (a malformed
// field that is not in integer form).
NumStatus to_int(std::string_view field, int32_t& target);

}  // namespace textio::numfield
