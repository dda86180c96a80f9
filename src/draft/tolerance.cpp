// The tolerance model of real checks.
#include "draft/tolerance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace draft {

double spread_margin(std::size_t references) {
  if (references <= 2) return 10.0;
  if (references == 3) return 6.0;
  return 4.0;
}

bool is_noise_level(const Observed& v) {
  const double magnitude = std::max(std::fabs(v.low), std::fabs(v.high));
  return magnitude > 0 && magnitude <= kNoiseMagnitude;
}

namespace {

// A tolerance drawn from a spread, to two significant digits: the spread of printed decimals
// carries the noise of binary arithmetic (1.00000000102796e-5 for ten times 1e-6), which a
// reader of the draft should not have to see through. Ten times the spread leaves room for it.
double two_digits(double x) {
  if (!(x > 0) || !std::isfinite(x)) return x;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1e", x);
  return std::strtod(buf, nullptr);
}

}  // namespace

std::optional<double> fit_tolerance(const Settings& s, const Observed& v) {
  const double magnitude = std::max(std::fabs(v.low), std::fabs(v.high));
  const double spread = v.high - v.low;
  if (!std::isfinite(magnitude) || !(spread >= 0)) return std::nullopt;
  const bool overridden = s.rel.has_value() || s.abs.has_value();
  if (!overridden && is_noise_level(v)) return kNoiseMargin * std::max(magnitude, kNoiseLeast);
  // A zero printed to many digits (an error that came out exactly 0.0000000000000E+00) is at
  // roundoff level too: another thread count makes it 1e-13.
  const double least = !overridden && magnitude == 0 ? kNoiseMargin * kNoiseLeast : 0.0;
  const double held = overridden ? std::max(s.abs.value_or(0.0), s.rel.value_or(0.0) * magnitude)
                                 : std::max({kHeldSteps * v.step, kHeldRelative * magnitude, least});
  double tolerance = held;
  if (spread > 0 && !(overridden && spread < held)) {
    const bool last_digits = v.step <= kFineStep * magnitude && spread <= kRoundoffSteps * v.step * (1 + 1e-9);
    if (spread > kRoundoffRelative * magnitude && !last_digits) return std::nullopt;
    tolerance = std::max(tolerance, two_digits(spread_margin(v.references) * spread));
  }
  if (!overridden) tolerance = std::max(tolerance, two_digits(spread_margin(v.references) * v.pooled_relative * magnitude));
  if (!(tolerance > 0)) tolerance = std::numeric_limits<double>::denorm_min();
  if (!std::isfinite(tolerance)) return std::nullopt;
  return tolerance;
}

namespace {

std::string amount(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

std::string tolerance_summary(const Settings& s, std::size_t references) {
  if (s.rel || s.abs) return "within max(" + amount(s.abs.value_or(0.0)) + ", " + amount(s.rel.value_or(0.0)) + " x |value|)";
  std::string text = "within max(" + amount(kHeldSteps) + " steps of their last printed digit, " +
                     amount(kHeldRelative) + " x |value|";
  if (references == 2) text += ", " + amount(spread_margin(references)) + " x their spread";
  if (references > 2) {
    text += ", " + amount(spread_margin(2)) + " x their spread, or " + amount(spread_margin(3)) + " x from 3 different values, " +
            amount(spread_margin(4)) + " x from more";
  }
  return text + ");\n! values of at most " + amount(kNoiseMagnitude) + " within " + amount(kNoiseMargin) +
         " x max(their size, " + amount(kNoiseLeast) + ") around 0";
}

}  // namespace draft
