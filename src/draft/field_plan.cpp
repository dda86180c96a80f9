// Field plans: numbers compared across the references, words kept or left out.
#include "draft/field_plan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "draft/commands.h"
#include "draft/line_view.h"
#include "draft/number_text.h"
#include "draft/printed_number.h"
#include "draft/tolerance.h"

namespace draft {

namespace {

// A real number printed with this many significant digits or fewer is a measurement, unless
// it is printed with more than this many decimals without an exponent: a small value of a
// column printed to a fixed precision (a force of 0.00912 beside -0.16377) is as precise as
// the rest of its column.
constexpr int kCoarseDigits = 3;
constexpr int kFixedPrecisionDecimals = 4;

// Between values that differ, the middle with as few digits as keep every value well within
// the tolerance (within three quarters of it; the exact middle keeps them within a half).
std::optional<NumberText> middle_target(double middle, double lo, double hi, double tol) {
  for (int digits = 1; digits <= 17; ++digits) {
    const auto text = rounded_real_target(middle, digits);
    if (!text) continue;
    if (std::fabs(lo - text->value) <= 0.75 * tol && std::fabs(hi - text->value) <= 0.75 * tol) return text;
  }
  return printed_target(ShownDecimal{}, middle);
}

// The check of a number: ">/target/tolerance/", written over `check` at once.
void set_number_check(std::string& check, std::string_view target, std::string_view tolerance) {
  check.resize(target.size() + tolerance.size() + 4);
  char* p = check.data();
  *p++ = '>';
  *p++ = '/';
  p = std::copy(target.begin(), target.end(), p);
  *p++ = '/';
  p = std::copy(tolerance.begin(), tolerance.end(), p);
  *p = '/';
}

// A number field checked within the tolerance that fits it (see tolerance.h), or left out when
// the references differ by more than roundoff. Whole numbers, with or without a trailing
// period, are exact.
void plan_number(const Settings& s, std::span<const std::string_view> lines, const std::vector<LineTokens>& toks,
                 std::size_t k, double pooled_relative, ToleranceMemo& memo, FieldPlan& f) {
  Observed seen;
  seen.pooled_relative = pooled_relative;
  seen.low = std::numeric_limits<double>::infinity();
  seen.high = -seen.low;
  seen.step = 0;
  // How many of the references show a value of their own: a reference that repeats another's
  // value (a run on the same layout) tells nothing more of the spread, so the margin stays.
  seen.references = 0;
  // Numbers all written without period and exponent are checked exactly, whatever their form:
  // it is not read (a value too wide for an integer check is written out).
  bool integers = true;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    integers = integers && toks[r].tokens[k].integer_form;
    bool repeated = false;
    for (std::size_t q = 0; q < r && !repeated; ++q) repeated = toks[q].tokens[k].value == toks[r].tokens[k].value;
    if (!repeated) ++seen.references;
  }
  bool wholes = true, wide = false, fixed_precision = true;
  int digits = 17;
  // The decimals the least and the greatest value were printed as.
  ShownDecimal shown, low_shown, high_shown;
  PrintedForm form;
  std::string_view text;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const Token& t = toks[r].tokens[k];
    const std::string_view before = text;
    text = token_text(lines[r], t, t.number_start);
    // As the reference before printed it, when it printed it alike.
    if (!integers && (r == 0 || text != before)) form = printed_form(text, shown);
    if (!t.integer_form && !form.whole_with_period) wholes = false;
    if (std::fabs(t.value) > kLargestIntegerTarget) wide = true;
    seen.step = std::max(seen.step, form.step);
    if (t.value != 0) digits = std::min(digits, form.digits);
    fixed_precision = fixed_precision && !form.exponent && form.decimals > kFixedPrecisionDecimals;
    if (t.value < seen.low) {
      seen.low = t.value;
      f.low = text;
      low_shown = shown;
    }
    if (t.value > seen.high) {
      seen.high = t.value;
      f.high = text;
      high_shown = shown;
    }
  }
  if (wholes) {
    if (seen.low != seen.high) {
      f.kind = FieldKind::kVaries;
    } else if (!wide) {
      f.kind = FieldKind::kNumber;
      f.integer = true;
      char whole[kNumberTextRoom];
      const auto written = std::to_chars(whole, whole + sizeof whole, static_cast<int64_t>(seen.low)).ptr;
      set_number_check(f.check, std::string_view(whole, static_cast<std::size_t>(written - whole)), "0");
    } else if (const auto target = printed_target(low_shown, seen.low)) {
      // Too wide for an integer check: compared exactly in real mode.
      f.kind = FieldKind::kNumber;
      f.tolerance = 0.5;
      set_number_check(f.check, target->text(), "0.5");
    }
    return;
  }
  if (digits <= kCoarseDigits && !fixed_precision && !s.checks(Meaning::kMeasurement)) {
    // Printed too coarsely to be a result: a timing, a rate, a latency with two decimals.
    f.kind = FieldKind::kLeftOut;
    f.meaning = Meaning::kMeasurement;
    f.low = token_text(lines[0], toks[0].tokens[k], toks[0].tokens[k].number_start);
    f.why.assign("printed to ").append(std::to_string(digits)).append(digits == 1 ? " digit" : " digits");
    return;
  }
  const auto tol = fit_tolerance(s, seen);
  if (!tol) {
    f.kind = FieldKind::kVaries;
    return;
  }
  const double lo = seen.low, hi = seen.high;
  // The values the validator reads from the texts come with them.
  static const ShownDecimal kZero = shown_decimal("0");
  const auto target = is_noise_level(seen) && !s.rel && !s.abs ? printed_target(kZero, 0.0)
                      : lo == hi                              ? printed_target(low_shown, lo)
                                                              : middle_target(lo + (hi - lo) / 2, lo, hi, *tol);
  // A tolerance held to a part of the value, or to stay small around 0, is the value's printed
  // digits shifted; the rest are steps of the last digit and spreads, which repeat.
  const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
  const ShownDecimal& magnitude_shown = std::fabs(lo) >= std::fabs(hi) ? low_shown : high_shown;
  auto tolerance = scaled_tolerance_number(*tol, magnitude_shown, magnitude, kHeldRelativeScale);
  if (!tolerance) tolerance = scaled_tolerance_number(*tol, magnitude_shown, magnitude, kNoiseMarginScale);
  if (!tolerance) tolerance = tolerance_number(*tol, memo);
  if (!target || !tolerance) return;
  const double t = target->value;
  const double tl = tolerance->value;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    if (!(std::fabs(toks[r].tokens[k].value - t) < tl)) return;  // as the validator compares
  }
  f.kind = FieldKind::kNumber;
  f.tolerance = tl;
  set_number_check(f.check, target->text(), tolerance->text());
  f.last_digits_only = !s.rel && !s.abs && hi - lo > kRoundoffRelative * magnitude;
  if (hi > lo && !is_noise_level(seen)) f.relative_spread = (hi - lo) / magnitude;
}

}  // namespace

void plan_field(const Settings& s, std::span<const std::string_view> lines, const std::vector<LineTokens>& toks,
                std::size_t k, Meaning meaning, const std::string& why, bool verdict_line, double pooled_relative,
                ToleranceMemo& memo, FieldPlan& f) {
  reset(f);
  if (!s.checks(meaning) && !toks[0].tokens[k].cut) {
    f.kind = FieldKind::kLeftOut;
    f.meaning = meaning;
    f.why = why;
    const Token& t = toks[0].tokens[k];
    f.low = token_text(lines[0], t, t.number_start > 0 ? t.number_start : t.start);
    return;
  }
  bool numbers = true, words = true, same_text = true, same_prefix = true, clean = true;
  const Token& t0 = toks[0].tokens[k];
  const std::string_view text0 = token_text(lines[0], t0, t0.start);
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const Token& t = toks[r].tokens[k];
    if (t.cut) {
      f.kind = FieldKind::kCut;
      return;
    }
    if (t.number_start == 0) numbers = false;
    if (t.number_start != 0) words = false;
    if (t.number_start == 0 && !has_core(t)) clean = false;
    if (r == 0) continue;  // the first line is the one the others are compared with
    if (token_text(lines[r], t, t.start) != text0) same_text = false;
    if (t.number_start != 0 && t0.number_start != 0 &&
        token_text(lines[r], t, t.start).substr(0, static_cast<std::size_t>(t.number_start - t.start)) !=
            text0.substr(0, static_cast<std::size_t>(t0.number_start - t0.start))) {
      same_prefix = false;
    }
  }
  if (numbers && same_prefix) {
    plan_number(s, lines, toks, k, pooled_relative, memo, f);
    return;
  }
  // Words are compared without the tabs and colour codes around them, which a check skips.
  if (words && clean && !same_text) {
    same_text = true;
    for (std::size_t r = 1; r < lines.size(); ++r) {
      same_text = same_text && word_text(lines[r], toks[r].tokens[k]) == word_text(lines[0], t0);
    }
  }
  if (words && !same_text) {
    // A word that differs: shown, first as the first reference has it.
    f.low = token_text(lines[0], t0, t0.start);
    for (std::size_t r = 1; r < lines.size() && f.high.empty(); ++r) {
      const std::string_view other = token_text(lines[r], toks[r].tokens[k], toks[r].tokens[k].start);
      if (other != f.low) f.high = other;
    }
  }
  if (words && clean && same_text) {
    const std::string_view text = word_text(lines[0], t0);
    if (text.size() <= kMaxWord && has_delimiter(text)) {
      f.kind = FieldKind::kWord;
      f.verdict = verdict_line && is_verdict_word(text);
      // The text of the check only for a word that is checked.
      if (s.words || f.verdict) append_delimited(f.check, '=', text);
      std::size_t digit = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
      if (digit < text.size() && text[digit] == '.') ++digit;
      f.valued = digit < text.size() && textio::is_digit(text[digit]);
    }
  }
}

}  // namespace draft
