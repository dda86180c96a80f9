// Where a number field ends and which characters it may hold.
#include "textio/numfield.h"

#include "textio/chars.h"
#include "textio/numread.h"

namespace textio::numfield {

std::size_t field_end(std::string_view text, std::size_t pos) {
  while (pos < text.size() && !is_terminator(text[pos]) && text[pos] != '*') ++pos;
  return pos;
}

NumStatus check_syntax(std::string_view field) {
  bool digit_since_sign = false;  // a digit since the start of the field and since the last sign
  bool after_sign = false;        // the previous character was a sign
  bool point_seen = false;
  bool letter_seen = false;
  for (const char c : field) {
    if (is_digit(c)) {
      digit_since_sign = true;
    } else if (c == '+' || c == '-') {
      if (after_sign) return NumStatus::kSyntax;
      digit_since_sign = false;
    } else if (c == '.') {
      if (point_seen) return NumStatus::kSyntax;
      point_seen = true;
    } else if (is_exponent_letter(c)) {
      if (letter_seen || !digit_since_sign) return NumStatus::kSyntax;
      letter_seen = true;
    } else {
      return NumStatus::kSyntax;
    }
    after_sign = c == '+' || c == '-';
  }
  // Also catches the field without any digit: before any sign, "since the last sign" is "ever".
  return digit_since_sign ? NumStatus::kOk : NumStatus::kSyntax;
}

bool is_integer_form(std::string_view field) {
  for (const char c : field) {
    if (c == '.' || is_exponent_letter(c)) return false;
  }
  return true;
}

}  // namespace textio::numfield
