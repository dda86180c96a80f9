// The rare steps of the one scan of a number field (numfield.h): the judgement of a field whose
// shape broke, and an exponent of many digits.
#include <algorithm>

#include "textio/chars.h"
#include "textio/numfield.h"

namespace textio::numfield {

Judgement judge_broken_field(std::string_view text, std::size_t pos, CharRules rules) {
  Judgement judgement;
  for (; pos < text.size() && !ends_field(text[pos]); ++pos) {
    const char c = text[pos];
    const bool sign = is_sign(c);
    if (is_digit(c)) {
      rules.digit_since_sign = true;
    } else if (sign) {
      if (rules.after_sign) return judgement;
      rules.digit_since_sign = false;
      judgement.inner_sign = true;  // the scan stops at the latest after a field's first sign
    } else if (c == '.' && !rules.point_seen) {
      rules.point_seen = true;
    } else if (is_exponent_letter(c) && !rules.letter_seen && rules.digit_since_sign) {
      rules.letter_seen = true;
    } else {
      return judgement;
    }
    rules.after_sign = sign;
  }
  judgement.end = pos;
  judgement.judged_to_end = true;
  judgement.integer_form = !rules.point_seen && !rules.letter_seen;
  // Also a field without any digit: before any sign, "since the last sign" is "ever".
  if (rules.digit_since_sign) judgement.status = NumStatus::kConversion;
  return judgement;
}

int64_t saturated_exponent(const char* p, const char* end) {
  int64_t exponent = 0;
  for (; p != end; ++p) exponent = std::min(kExponentCap, exponent * 10 + (*p - '0'));
  return exponent;
}

}  // namespace textio::numfield
