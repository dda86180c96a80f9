// The value checks: > compares the marked field as a number, = as a text, ? shows it.
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/engine.h"
#include "textio/numread.h"
#include "textio/outline.h"

namespace engine {
namespace {

using textio::kG;
using textio::kT;

constexpr std::string_view kFailLine =
    "FAIL <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<";

// Rounds to the nearest integer with halves away from zero: add 0.5 (or -0.5 for zero and
// negatives) in double precision, then drop the fraction.
double round_half_away(double x) { return std::trunc(x > 0 ? x + 0.5 : x - 0.5); }

// A rounded number in the 17-column integer slot. Values beyond 32 bits are shown whole when
// their digits fit the slot, as asterisks otherwise.
std::string rounded_slot(double r) {
  constexpr int kWidth = 17;
  if (r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()) {
    return textio::int_slot(static_cast<int32_t>(r), kWidth);
  }
  char digits[400];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, r, std::chars_format::fixed);
  const auto len = static_cast<int>(end - digits);
  if (ec != std::errc() || len > kWidth) return std::string(kWidth, '*');
  return std::string(static_cast<std::size_t>(kWidth - len), ' ') + std::string(digits, end);
}

// The line check of > and =: the field must have been marked on the current line.
RunEnd line_check(Module& m, const VSTATE& v) {
  if (m.MARKLINE != v.LINENO) return error(m, v, "Line Change");
  return textio::kGoOn;
}

RunEnd count_outcome(Module& m, VSTATE& v, bool passed) {
  if (passed) {
    ++v.NPASS;
    return textio::kGoOn;
  }
  ++v.NFAIL;
  return textio::write_line(m.out, kFailLine);
}

}  // namespace

TextView marked_field(const Module& m, const VSTATE& v) {
  const int32_t first = std::max(m.MARKPOS, 1);
  const int32_t last = std::min(v.POS - 1, 1024);
  return textio::part(v.LINE.view(), first, last);
}

RunEnd check_number(Module& m, VSTATE& v) {
  if (RunEnd e = line_check(m, v)) return e;
  textio::assign(m.TEXT, marked_field(m, v));
  // NaN can never be read, so it shows whether the reading gave a number at all.
  double value = std::numeric_limits<double>::quiet_NaN();
  if (textio::read_real(m.TEXT.bytes, value) != textio::NumStatus::kOk) return error(m, v, m.TEXT.view());
  m.value_from_field = !std::isnan(value);
  if (m.value_from_field) {
    m.VALUE = value;
    m.VALUE_READ = true;
  } else if (!m.VALUE_READ) {
    // No number yet to fall back on: the field is reported like one that is not a number.
    return error(m, v, m.TEXT.view());
  }

  bool passed;
  RunEnd written;
  if (v.INTMODE) {
    const double value_r = round_half_away(m.VALUE);
    const double target_r = round_half_away(v.TVALUE);
    const double tol_r = round_half_away(v.TOL);
    // Exact for every 32-bit value; beyond that a far-off value still fails.
    passed = !(std::fabs(value_r - target_r) > tol_r);
    written = textio::write_fixed(m.out, {kT, kT, kT, kT, kT, kT},
                                  {"> Value=", rounded_slot(value_r), " Target=", rounded_slot(target_r),
                                   " Tolerance=", rounded_slot(tol_r)});
  } else {
    passed = std::fabs(m.VALUE - v.TVALUE) < v.TOL;
    written = textio::write_fixed(m.out, {kT, kG, kT, kG, kT, kG},
                                  {"> Value=", m.VALUE, " Target=", v.TVALUE, " Tolerance=", v.TOL});
  }
  if (written) return written;
  return count_outcome(m, v, passed);
}

RunEnd check_text(Module& m, VSTATE& v) {
  if (RunEnd e = line_check(m, v)) return e;
  const TextView field = marked_field(m, v);
  const TextView argument = v.TLEN > 0 ? textio::part(v.TSTRING.view(), 1, v.TLEN) : TextView();
  const std::string field_text = textio::concat({field});
  const std::string argument_text = textio::concat({argument});
  if (RunEnd e = textio::write_fixed(m.out, {kT, kT, kT, kT}, {"= Value=", field_text, " Target=", argument_text})) {
    return e;
  }
  return count_outcome(m, v, textio::equal(field, argument));
}

RunEnd show_field(Module& m, const VSTATE& v) {
  return textio::write_line(m.out, textio::concat({marked_field(m, v)}));
}

}  // namespace engine
