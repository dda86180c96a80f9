// Free-form reading of one value: finding it, null values and slashes, repeat counts, truth
// values, quoted texts and pairs. A number field is scanned once (numfield.cpp) and then
// converted (numconvert.cpp); a short plain decimal is read at once, inline (plain_decimal.h).
#include "textio/numread.h"

#include "textio/chars.h"
#include "textio/inlining.h"
#include "textio/numfield.h"
#include "textio/plain_decimal.h"

namespace textio {
namespace {

constexpr std::size_t kNoPos = std::string_view::npos;

// Where a value goes: exactly one of the two is set; the form found is told when asked.
struct Target {
  int32_t* integer = nullptr;
  double* real = nullptr;
  ValueForm* form = nullptr;
};

NumStatus found_null(Target target) {
  if (target.form != nullptr) *target.form = ValueForm::kNull;
  return NumStatus::kOk;
}

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }
// Before a value a line feed is passed over like a blank.
bool is_skipped(char c) { return is_blank_or_tab(c) || c == '\n'; }
bool is_truth_letter(char c) { return c == 'T' || c == 't' || c == 'F' || c == 'f'; }

std::size_t skip_blanks_and_tabs(std::string_view text, std::size_t pos) {
  while (pos < text.size() && is_blank_or_tab(text[pos])) ++pos;
  return pos;
}

// The truth letter of a truth value at `pos` ("T", ".t", ...), or 0 when there is none.
char truth_letter_at(std::string_view text, std::size_t pos) {
  if (is_truth_letter(text[pos])) return text[pos];
  if (text[pos] == '.' && pos + 1 < text.size() && is_truth_letter(text[pos + 1])) return text[pos + 1];
  return 0;
}

// True reads as -1, false as 0; the rest of the token is never looked at.
NumStatus store_truth(char letter, Target target) {
  const bool truth = letter == 'T' || letter == 't';
  if (target.form != nullptr) *target.form = ValueForm::kTruth;
  if (target.integer != nullptr) *target.integer = truth ? -1 : 0;
  if (target.real != nullptr) *target.real = truth ? -1.0 : 0.0;
  return NumStatus::kOk;
}

// A quoted text is never a number: a closed one is a conversion error, an unclosed one a syntax
// error. A doubled closing character stands for one and does not close the text.
NumStatus read_quoted(std::string_view text, std::size_t pos) {
  const char quote = text[pos];
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    if (text[i] != quote) continue;
    if (i + 1 < text.size() && text[i + 1] == quote) {
      ++i;
      continue;
    }
    return NumStatus::kConversion;
  }
  return NumStatus::kSyntax;
}

NumStatus store_number(const numfield::FieldScan& field, Target target) {
  if (target.integer != nullptr) return numfield::to_int(field, *target.integer);
  if (field.status != NumStatus::kOk || !numfield::to_double(field, *target.real)) return NumStatus::kConversion;
  return NumStatus::kOk;
}

// One number of a pair at `pos`: a field without a syntax error nor a repeat count. Returns the
// index just after it, or kNoPos on a syntax error.
std::size_t pair_number(std::string_view text, std::size_t pos, numfield::FieldScan& field) {
  numfield::scan_field(text, pos, field);
  if (field.end < text.size() && text[field.end] == '*') return kNoPos;
  if (field.status == NumStatus::kSyntax) return kNoPos;
  return field.end;
}

// "(" number "," number ")" with blanks and tabs around the parts; the first number is the value,
// the second must be there and is dropped. A pair cut short by the end of the text is a syntax
// error like any other malformed pair.
NumStatus read_pair(std::string_view text, std::size_t pos, Target target) {
  numfield::FieldScan first;
  numfield::FieldScan second;
  pos = pair_number(text, skip_blanks_and_tabs(text, pos + 1), first);
  if (pos == kNoPos) return NumStatus::kSyntax;
  pos = skip_blanks_and_tabs(text, pos);
  if (pos == text.size() || text[pos] != ',') return NumStatus::kSyntax;
  pos = pair_number(text, skip_blanks_and_tabs(text, pos + 1), second);
  if (pos == kNoPos) return NumStatus::kSyntax;
  pos = skip_blanks_and_tabs(text, pos);
  if (pos == text.size() || text[pos] != ')') return NumStatus::kSyntax;
  return store_number(first, target);
}

// A repeat count must itself be an integer that fits the 32-bit range.
NumStatus check_repeat_count(const numfield::FieldScan& count) {
  if (!count.integer_form) return NumStatus::kConversion;
  int32_t ignored = 0;
  return numfield::to_int(count, ignored);
}

// Reads the value of `text` in any form, from `pos` on, into `target`; `field`, when it holds a
// field already scanned (`scanned`), is the one at `pos`.
NumStatus read_value(std::string_view text, std::size_t pos, Target target, numfield::FieldScan& field, bool scanned) {
  bool after_repeat = false;  // a "," now is a null value, not a separator to skip
  for (;;) {
    if (scanned) {
      scanned = false;
    } else {
      field = numfield::FieldScan{};
      // Find the value: one leading comma is a separator, a second one a null value.
      bool comma_seen = false;
      for (;;) {
        while (pos < text.size() && is_skipped(text[pos])) ++pos;
        if (pos == text.size()) return NumStatus::kEndOfText;
        if (text[pos] != ',') break;
        if (comma_seen || after_repeat) return found_null(target);
        comma_seen = true;
        ++pos;
      }

      // A digit or a sign can only begin a number field; the other forms are looked for otherwise.
      if (const char first = text[pos]; !is_digit(first) && !is_sign(first)) {
        if (first == '/') return found_null(target);
        if (first == '\'' || first == '"') return read_quoted(text, pos);
        if (first == '(') return read_pair(text, pos, target);
        if (first == ')') return NumStatus::kSyntax;
        if (const char letter = truth_letter_at(text, pos); letter != 0) return store_truth(letter, target);
        // A field may begin with a digit, a sign or a point, and nothing else.
        if (first != '.') return NumStatus::kSyntax;
      }
      // After a repeat count, a real is first tried as a short plain decimal.
      if (after_repeat && target.real != nullptr && numfield::read_short_plain_decimal(text, pos, *target.real)) {
        return NumStatus::kOk;
      }
      numfield::scan_field(text, pos, field);
    }

    if (field.status == NumStatus::kSyntax) return NumStatus::kSyntax;
    if (field.end == text.size() || text[field.end] != '*') return store_number(field, target);

    // "count*value": the count only has to be valid; a blank or the end after "*" is a null value.
    if (check_repeat_count(field) != NumStatus::kOk) return NumStatus::kConversion;
    pos = field.end + 1;
    if (pos == text.size() || is_blank_or_tab(text[pos])) return found_null(target);
    after_repeat = true;
  }
}

// A value that is no short plain decimal, the blanks before it passed over. A number field is
// scanned and, without a repeat count after it, converted here; every other form, and a repeat
// count, is read by read_value, the field scanned handed on.
KXVALID_RARE [[gnu::flatten]] NumStatus read_other_real(std::string_view text, std::size_t pos, double& target) {
  numfield::FieldScan field;
  if (pos == text.size() || !(is_digit(text[pos]) || is_sign(text[pos]))) {
    return read_value(text, pos, Target{nullptr, &target}, field, false);
  }
  numfield::scan_field(text, pos, field);
  if (field.status == NumStatus::kOk && (field.end == text.size() || text[field.end] != '*')) {
    return numfield::to_double(field, target) ? NumStatus::kOk : NumStatus::kConversion;
  }
  numfield::FieldScan scanned = field;  // a copy: the one above stays out of memory
  return read_value(text, pos, Target{nullptr, &target}, scanned, true);
}

}  // namespace

NumStatus read_real(std::string_view text, double& target, ValueForm& form) {
  form = ValueForm::kNumber;
  numfield::FieldScan field;
  return read_value(text, 0, Target{nullptr, &target, &form}, field, false);
}

NumStatus read_int(std::string_view text, int32_t& target) {
  numfield::FieldScan field;
  return read_value(text, 0, Target{&target, nullptr}, field, false);
}

// Nearly every value is a short plain decimal: it is tried at once, before any other form is
// looked for. All else is read out of line, so that this stays small enough to be inlined.
NumStatus read_real(std::string_view text, double& target) {
  std::size_t pos = 0;
  // Blanks, tabs and line feeds all lie below "!": one comparison passes over the usual first byte.
  while (pos < text.size() && text[pos] < '!' && is_skipped(text[pos])) ++pos;
  if (numfield::read_short_plain_decimal(text, pos, target)) return NumStatus::kOk;
  return read_other_real(text, pos, target);
}

}  // namespace textio
